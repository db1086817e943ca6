#pragma once

#include <array>

#include "engine/core/TEntity.h"
#include "platform/LinkedList.h"

// The entity through which the world is seen. Update (called at the start of each render of the
// camera) sets viewport, scissor, clear, fog, projection and view matrix, then captures the GL
// matrices and viewport and the six planes of the view frustum, which culling and CameraProject
// use until the next render.
//
// Projection. With zoom 1 the horizontal field of view is 90 degrees whatever the viewport's
// aspect. A range, zoom or viewport that gives no usable frustum (a near or far distance of 0
// or less, equal near and far, an empty viewport) leaves the identity projection: the camera
// still clears its viewport, and only what lies within one unit of it on every view axis can be
// drawn.
class TCamera : public TEntity {
public:
  static constexpr int PROJ_PERSPECTIVE = 1;
  static constexpr int PROJ_ORTHOGRAPHIC = 2;
  static constexpr int FOG_RADIAL = 2;

  // Planes of `frustum`, each (a, b, c, d) with (a, b, c) of unit length, in the internal frame.
  enum Plane { RIGHT_PLANE, LEFT_PLANE, BOTTOM_PLANE, TOP_PLANE, FAR_PLANE, NEAR_PLANE, PLANES };

  int vx = 0;  // viewport left edge, from the window's left
  int vy = 0;  // viewport bottom edge, from the window's bottom
  int vwidth = 0;
  int vheight = 0;
  float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;  // clear colour, 0..1
  int cls_color = 1;    // the colour buffer is cleared when exactly 1
  int cls_zbuffer = 1;  // the depth buffer is cleared when exactly 1
  float range_near = 1.0f;
  float range_far = 1000.0f;
  float zoom = 1.0f;
  int proj_mode = PROJ_PERSPECTIVE;  // any other mode than 1 or 2 keeps the identity projection
  int fog_mode = 0;  // <= 0 none, FOG_RADIAL by eye distance, other values by eye-plane distance
  float fog_r = 0.0f, fog_g = 0.0f, fog_b = 0.0f;  // 0..1
  float fog_range_near = 1.0f;
  float fog_range_far = 1000.0f;
  std::array<double, 16> mod_mat{};  // modelview captured by the last Update, column-major
  std::array<double, 16> proj_mat{};
  std::array<int, 4> viewport{};  // x, y, width, height
  std::array<std::array<float, 4>, PLANES> frustum{};

  static LinkedList<TCamera> cam_list;  // every camera, in descending order: render order
  static float projected_x, projected_y, projected_z;  // result of the last CameraProject

  // --- the entity operations a camera overrides, then the camera's own ---
  TCamera* CopyEntity(TEntity* parent) override;
  int Update() override;
  int FreeEntity() override;
  static TCamera* CreateCamera(TEntity* parent);
  // x, y from the top left of the window.
  int CameraViewport(int x, int y, int width, int height);
  int CameraClsColor(float red, float green, float blue);  // 0..255 each
  int CameraClsMode(int color, int zbuffer);
  int CameraRange(float near_distance, float far_distance);
  int CameraZoom(float new_zoom);
  int CameraProjMode(int mode);
  // The first pickable entity under the window pixel (x, y) from the top left (see TPick).
  TEntity* CameraPick(float x, float y);
  int CameraFogMode(int mode);
  int CameraFogColor(float red, float green, float blue);  // 0..255 each
  int CameraFogRange(float near_distance, float far_distance);
  // Projects a world point (public frame) with the matrices of the last Update: pixels from the
  // top left of the viewport and a 0..1 depth, all 0 when the point cannot be projected.
  int CameraProject(float x, float y, float z);
  static float ProjectedX();
  static float ProjectedY();
  static float ProjectedZ();
  // EntityInFrustum, after bringing a mesh's bounds up to date.
  float EntityInView(TEntity* entity);
  int ExtractFrustum();
  // 0 when the entity's bounding sphere is outside the frustum, otherwise how far it reaches
  // in front of the near plane.
  float EntityInFrustum(TEntity* entity);
  int accPerspective(float fovy, float aspect, float near_distance, float far_distance,
                     float pixdx, float pixdy, float eyedx, float eyedy, float focus);
  int accFrustum(float left, float right, float bottom, float top, float near_distance,
                 float far_distance, float pixdx, float pixdy, float eyedx, float eyedy,
                 float focus);

  // The world point (public frame) at window coordinates (x, y from the bottom left) and depth
  // 0 (near plane) to 1 (far plane), with the matrices of the last Update: the inverse of
  // CameraProject's projection, which CameraPick builds its ray from. False when those
  // matrices have no inverse (the camera has not been rendered yet).
  bool UnprojectPoint(float window_x, float window_y, float depth, float& x, float& y,
                      float& z) const;

  // Re-sorts the camera in cam_list as well.
  int EntityOrder(int new_order) override;

protected:
  ~TCamera() override = default;

private:
  void Clear() const;
  void ApplyFog() const;
};
