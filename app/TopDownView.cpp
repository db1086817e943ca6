#include "app/TopDownView.h"

#include <algorithm>
#include <cmath>

#include "engine/api/tarvik.h"
#include "engine/render/TCamera.h"
#include "platform/Input.h"

namespace {

constexpr int LEFT_BUTTON = 1;
constexpr int ORTHOGRAPHIC = 2;
constexpr float ZOOM_STEP = 0.85f;
// The camera stands this far above the highest point, and sees this far below the lowest.
constexpr float CLEARANCE = 64.0f;
// The orthographic view spans range_near / zoom to each side: with a near range of 1 the
// zoom is the inverse of the half-width.
constexpr float NEAR_RANGE = 1.0f;

}  // namespace

void TopDownView::Frame(const LevelFraming& level, int width, int height) {
  centre_x = level.CentreX();
  centre_z = level.CentreZ();
  units_per_pixel = level.TopDownUnitsPerPixel(width, height);
}

void TopDownView::Update(Input& input, TCamera* camera, const LevelFraming& level) {
  const int mouse_x = input.MouseX(), mouse_y = input.MouseY();
  const bool held = input.MouseDown(LEFT_BUTTON);
  if (held && panning) {
    centre_x -= static_cast<float>(mouse_x - last_mouse_x) * units_per_pixel;
    centre_z += static_cast<float>(mouse_y - last_mouse_y) * units_per_pixel;
  }
  panning = held;
  last_mouse_x = mouse_x, last_mouse_y = mouse_y;

  if (const int wheel = input.MouseZSpeed(); wheel != 0) {
    // The world point under the pointer stays under it.
    const float from_middle_x = static_cast<float>(mouse_x) - static_cast<float>(camera->vwidth) / 2;
    const float from_middle_y = static_cast<float>(mouse_y) - static_cast<float>(camera->vheight) / 2;
    const float world_x = centre_x + from_middle_x * units_per_pixel;
    const float world_z = centre_z - from_middle_y * units_per_pixel;
    const float widest = 4 * level.TopDownUnitsPerPixel(camera->vwidth, camera->vheight);
    units_per_pixel = std::clamp(units_per_pixel * std::pow(ZOOM_STEP, static_cast<float>(wheel)), 0.01f, widest);
    centre_x = world_x - from_middle_x * units_per_pixel;
    centre_z = world_z + from_middle_y * units_per_pixel;
  }
  Place(camera, level);
}

void TopDownView::Place(TCamera* camera, const LevelFraming& level) const {
  const float height = level.max_y + CLEARANCE;
  PositionEntity(camera, centre_x, height, centre_z, 1);
  // Pitch 90 looks straight down; the camera's up is then the world's +z, the file's +y.
  RotateEntity(camera, 90, 0, 0, 1);
  CameraProjMode(camera, ORTHOGRAPHIC);
  CameraRange(camera, NEAR_RANGE, height - level.min_y + CLEARANCE);
  const float half_width = units_per_pixel * static_cast<float>(std::max(camera->vwidth, 1)) / 2;
  CameraZoom(camera, NEAR_RANGE / half_width);
}
