#pragma once

#include "app/LevelFraming.h"

class Input;
class TCamera;

// A top-down orthographic view of the level, north (the file's +y) up: the left button held
// pans it, the wheel zooms about the pointer. It keeps its centre and scale (world units per
// pixel) when the window changes size, so a larger window shows more of the level.
class TopDownView {
public:
  // Shows the whole level in a viewport of width x height pixels.
  void Frame(const LevelFraming& level, int width, int height);
  // One tick: pans and zooms from the input, then places the camera.
  void Update(Input& input, TCamera* camera, const LevelFraming& level);
  // Places the camera above the level looking straight down with the view's centre and scale.
  void Place(TCamera* camera, const LevelFraming& level) const;
  float UnitsPerPixel() const { return units_per_pixel; }
  float CentreX() const { return centre_x; }
  float CentreZ() const { return centre_z; }

private:
  float centre_x = 0, centre_z = 0;
  float units_per_pixel = 1;
  bool panning = false;
  int last_mouse_x = 0, last_mouse_y = 0;
};
