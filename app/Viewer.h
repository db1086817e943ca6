#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/EntityMarkers.h"
#include "app/InfoOverlay.h"
#include "app/ViewerOptions.h"
#include "platform/EventQueue.h"
#include "platform/Input.h"
#include "platform/Timer.h"

class TBSP;
class TCamera;
class TLight;
class TMesh;
class TPivot;

// The viewer: a camera orbiting the map's centre on an ellipse stretched to the map's
// proportions, driven by a 60 Hz timer, with three render modes and nine zoom presets.
class Viewer {
public:
  static constexpr int WINDOW_WIDTH = 1920;
  static constexpr int WINDOW_HEIGHT = 1200;
  static constexpr int FRAME_RATE = 60;

  // The viewer's state as it starts: mode and zoom come from the options (2 and 1.0 unless
  // given), auto-rotation is on, both orbit angles are 0.
  explicit Viewer(const ViewerOptions& options);

  // Opens the graphics window and starts the frame timer. Returns false when no window opens.
  bool Open();
  // Creates the pivot, camera, light, ambient light and the entity markers for the loaded map.
  void SetUpScene(const TBSP& map);
  // Runs frames until Escape, a close request or the options' frame count. False when the
  // screenshot asked for could not be written.
  bool Run();

  int RenderMode() const { return render_mode; }
  float ZoomPreset() const { return zoom_preset; }
  bool OverlayShown() const { return overlay_shown; }
  TCamera* Camera() const { return camera; }
  const std::vector<EntityMarkers::Marker>& Markers() const { return markers; }
  // What the overlay showed last.
  const InfoOverlay::Facts& OverlayFacts() const { return overlay_facts; }

private:
  void Tick();
  void ReadTickInput();
  void AdvanceOrbit();
  void PlaceCamera();
  void DrawSolid();
  void DrawWireframe();
  void DrawTranslucent();
  void DrawOverlay();
  std::optional<InfoOverlay::MapEntity> EntityUnderPointer();
  void SaveScreenshot();
  void EndRun();

  ViewerOptions options;
  Input input;
  EventQueue events;
  std::unique_ptr<Timer> timer;

  int render_mode;
  float zoom_preset;
  bool auto_rotate = true;
  int tint[3] = {128, 144, 160};
  float angle_a = 0;
  float angle_b = 0;
  float orbit_height = 0;
  int turn_factor = 1;
  bool overlay_shown;
  // What the overlay shows: the level's part is filled once it is loaded, the rest as it is drawn.
  InfoOverlay::Facts overlay_facts;
  float shown_frame_ms = -1.0f;

  // Map sizes for the orbit; a size of 0 counts as 1 so that the orbit stays finite.
  float map_size_x = 1;
  float map_size_y = 1;

  TPivot* pivot = nullptr;
  TCamera* camera = nullptr;
  TLight* light = nullptr;
  std::vector<EntityMarkers::Marker> markers;

  int frames_drawn = 0;
  bool screenshot_failed = false;
  std::vector<double> frame_ms;
};
