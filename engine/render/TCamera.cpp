/*
 * Renders the camera's view setup and answers questions that depend on it. Update sets viewport,
 * scissor, clear and fog, builds the projection through accPerspective and accFrustum (shifted by
 * the antialiasing jitter), then loads the inverse of the camera matrix as the view. It captures
 * the GL matrices, the viewport and the frustum planes. CameraProject, UnprojectPoint and
 * EntityInFrustum read those captured values, so they describe the last Update until the next one.
 * CreateCamera, CopyEntity and EntityOrder keep the camera in cam_list by order, and FreeEntity
 * takes it out; the setters only store values.
 */
#include "engine/render/TCamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "engine/collision/TPick.h"
#include "engine/core/EngineMath.h"
#include "engine/geometry/TMesh.h"
#include "engine/render/TGlobal.h"

LinkedList<TCamera> TCamera::cam_list;
// Shared by every camera: each CameraProject call overwrites all three.
float TCamera::projected_x = 0.0f;
float TCamera::projected_y = 0.0f;
float TCamera::projected_z = 0.0f;

namespace {

// glFrustum and glOrtho reject these values with an error and leave the matrix untouched;
// non-finite values would put NaN into every later matrix and frustum plane.
bool UsableVolume(int mode, double left, double right, double bottom, double top, double near,
                  double far) {
  for (double value : {left, right, bottom, top, near, far}) {
    if (!std::isfinite(value)) return false;
  }
  if (left == right || bottom == top || near == far) return false;
  // Only perspective needs positive near and far; an orthographic volume may start at or behind
  // the eye.
  return mode != TCamera::PROJ_PERSPECTIVE || (near > 0.0 && far > 0.0);
}

}  // namespace

// The copy joins cam_list at once, but mod_mat, proj_mat, viewport and frustum are not copied:
// they stay zero until the copy's first Update.
TCamera* TCamera::CopyEntity(TEntity* parent) {
  auto* copy = new TCamera();
  CopyEntityBase(copy, parent);
  InsertOrdered(cam_list, copy);
  copy->vx = vx;
  copy->vy = vy;
  copy->vwidth = vwidth;
  copy->vheight = vheight;
  copy->cls_r = cls_r;
  copy->cls_g = cls_g;
  copy->cls_b = cls_b;
  copy->cls_color = cls_color;
  copy->cls_zbuffer = cls_zbuffer;
  copy->range_near = range_near;
  copy->range_far = range_far;
  copy->zoom = zoom;
  copy->proj_mode = proj_mode;
  copy->fog_mode = fog_mode;
  copy->fog_r = fog_r;
  copy->fog_g = fog_g;
  copy->fog_b = fog_b;
  copy->fog_range_near = fog_range_near;
  copy->fog_range_far = fog_range_far;
  return copy;
}

int TCamera::Update() {
  // GL refuses a negative size with an error; an empty viewport draws nothing all the same.
  const GLsizei width = std::max(vwidth, 0);
  const GLsizei height = std::max(vheight, 0);
  glViewport(vx, vy, width, height);
  glScissor(vx, vy, width, height);
  glClearColor(cls_r, cls_g, cls_b, 1.0f);
  Clear();
  ApplyFog();

  // With vheight 0 the ratio is infinite or NaN, the frustum bounds become non-finite, and
  // UsableVolume then leaves the identity projection.
  const float ratio = static_cast<float>(vwidth) / static_cast<float>(vheight);
  float pixdx = 0.0f, pixdy = 0.0f;
  if (TGlobal::anti_alias != 0) {
    // The clamp keeps an out-of-range jitter index on the first or last table row.
    const auto& offset = TGlobal::jitter_table[static_cast<size_t>(
        std::clamp(TGlobal::jitter, 0, TGlobal::JITTER_ROWS - 1))];
    pixdx = offset[0];
    pixdy = offset[1];
  }
  // zoom 1 and ratio 4/3 give fovy = 2 * atan(0.75), about 73.74 degrees, whose horizontal
  // counterpart is 2 * atan(0.75 * 4/3) = 90 degrees.
  const float fovy = static_cast<float>(2.0 * EngineMath::ATanDeg(1.0 / (zoom * ratio)));
  accPerspective(fovy, ratio, range_near, range_far, pixdx, pixdy, 0.0f, 0.0f, 1.0f);

  // Replaces the eye translation accFrustum left in the modelview; the eye offsets passed here are
  // 0, so nothing is lost.
  glLoadMatrixf(mat.Inverse().Data());
  // Captured only after both matrices are loaded, so CameraProject and picking see this frame's
  // view.
  glGetDoublev(GL_MODELVIEW_MATRIX, mod_mat.data());
  glGetDoublev(GL_PROJECTION_MATRIX, proj_mat.data());
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  // Reads the matrices back from GL, so it must run after the projection and view are loaded.
  ExtractFrustum();
  return 0;
}

// The depth mask goes on before a depth clear: GL clears depth only where writing is enabled,
// and drawing may have switched it off.
void TCamera::Clear() const {
  // Any value other than 1, such as 2, skips that buffer.
  const bool colour = cls_color == 1;
  const bool depth = cls_zbuffer == 1;
  if (depth) glDepthMask(GL_TRUE);
  if (colour && depth) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (colour) {
    glClear(GL_COLOR_BUFFER_BIT);
  } else if (depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

void TCamera::ApplyFog() const {
  if (fog_mode <= 0) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  // Drivers without the distance-mode extension reject it with an error and fog by eye plane.
  if (GLEW_NV_fog_distance) {
    glFogi(GL_FOG_DISTANCE_MODE_NV,
           fog_mode == FOG_RADIAL ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
  }
  glFogf(GL_FOG_START, fog_range_near);
  glFogf(GL_FOG_END, fog_range_far);
  const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
  glFogfv(GL_FOG_COLOR, colour);
}

int TCamera::FreeEntity() {
  cam_list.remove(this);
  return TEntity::FreeEntity();
}

TCamera* TCamera::CreateCamera(TEntity* parent) {
  auto* camera = new TCamera();
  camera->CameraViewport(0, 0, TGlobal::graphics_width, TGlobal::graphics_height);
  camera->class_name = "Camera";
  camera->AddParent(parent);
  camera->EntityListAdd(entity_list);
  InsertOrdered(cam_list, camera);
  camera->RefreshMat();
  return camera;
}

int TCamera::CameraViewport(int x, int y, int width, int height) {
  vx = x;
  // Turns the top-left y into GL's bottom-left y: with a 600-pixel window, y 100 and height 200
  // give vy 300.
  vy = TGlobal::graphics_height - height - y;
  vwidth = width;
  vheight = height;
  return 0;
}

int TCamera::CameraClsColor(float red, float green, float blue) {
  // Stored as given divided by 255, without clamping.
  cls_r = red / 255.0f;
  cls_g = green / 255.0f;
  cls_b = blue / 255.0f;
  return 0;
}

int TCamera::CameraClsMode(int color, int zbuffer) {
  cls_color = color;
  cls_zbuffer = zbuffer;
  return 0;
}

int TCamera::CameraRange(float near_distance, float far_distance) {
  range_near = near_distance;
  range_far = far_distance;
  return 0;
}

int TCamera::CameraZoom(float new_zoom) {
  zoom = new_zoom;
  return 0;
}

int TCamera::CameraProjMode(int mode) {
  proj_mode = mode;
  return 0;
}

TEntity* TCamera::CameraPick(float x, float y) { return TPick::CameraPick(this, x, y); }

int TCamera::CameraFogMode(int mode) {
  fog_mode = mode;
  return 0;
}

int TCamera::CameraFogColor(float red, float green, float blue) {
  fog_r = red / 255.0f;
  fog_g = green / 255.0f;
  fog_b = blue / 255.0f;
  return 0;
}

int TCamera::CameraFogRange(float near_distance, float far_distance) {
  fog_range_near = near_distance;
  fog_range_far = far_distance;
  return 0;
}

int TCamera::CameraProject(float x, float y, float z) {
  GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
  // z is negated into the frame the matrices use; UnprojectPoint negates it back.
  if (gluProject(x, y, -z, mod_mat.data(), proj_mat.data(), viewport.data(), &wx, &wy, &wz) !=
      GL_TRUE) {
    wx = wy = wz = 0.0;
  }
  projected_x = static_cast<float>(wx - vx);
  // wy counts from the window bottom and vy + vheight is the viewport's top: vy 300, vheight 200
  // and wy 450 give 50.
  projected_y = static_cast<float>((vy + vheight) - wy);
  projected_z = static_cast<float>(wz);
  return 0;
}

bool TCamera::UnprojectPoint(float window_x, float window_y, float depth, float& x, float& y,
                             float& z) const {
  GLdouble ox = 0.0, oy = 0.0, oz = 0.0;
  if (gluUnProject(window_x, window_y, depth, mod_mat.data(), proj_mat.data(), viewport.data(),
                   &ox, &oy, &oz) != GL_TRUE) {
    return false;
  }
  x = static_cast<float>(ox);
  y = static_cast<float>(oy);
  z = static_cast<float>(-oz);
  return true;
}

float TCamera::ProjectedX() { return projected_x; }
float TCamera::ProjectedY() { return projected_y; }
float TCamera::ProjectedZ() { return projected_z; }

float TCamera::EntityInView(TEntity* entity) {
  if (entity == nullptr) return 0.0f;
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) mesh->GetBounds();
  return EntityInFrustum(entity);
}

int TCamera::ExtractFrustum() {
  GLfloat proj[16] = {}, modl[16] = {}, clip[16] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  // Indexing the column-major arrays as row-major makes this product leave clip holding projection
  // times modelview in column-major order, so clip[i*4+row] is entry i of that clip-space row.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += modl[r * 4 + k] * proj[k * 4 + c];
      clip[r * 4 + c] = sum;
    }
  }
  // Each plane combines the w row of clip space with one of the x, y, z rows.
  const struct {
    int row;
    float sign;
  } combos[PLANES] = {{0, -1.0f}, {0, 1.0f}, {1, 1.0f}, {1, -1.0f}, {2, -1.0f}, {2, 1.0f}};
  for (int p = 0; p < PLANES; ++p) {
    auto& plane = frustum[static_cast<size_t>(p)];
    for (int i = 0; i < 4; ++i) {
      plane[static_cast<size_t>(i)] = clip[i * 4 + 3] + combos[p].sign * clip[i * 4 + combos[p].row];
    }
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    // A degenerate projection gives planes without a direction; they stay unscaled.
    if (length > 0.0f) {
      for (float& component : plane) component /= length;
    }
  }
  return 0;
}

float TCamera::EntityInFrustum(TEntity* entity) {
  if (entity == nullptr) return 0.0f;
  float x = entity->EntityX(1), y = entity->EntityY(1), z = entity->EntityZ(1);
  // A negative cull_radius counts by its size, so a very negative one keeps the entity inside
  // every plane.
  float radius = std::fabs(entity->cull_radius);
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) {
    // The centre of the mesh's bounding box, carried into world space, replaces the entity
    // position.
    TFormPoint(mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f,
               mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f,
               mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f, mesh, nullptr);
    x = tformed_x;
    y = tformed_y;
    z = tformed_z;
    // A mirrored axis (negative scale) still stretches the sphere by its magnitude.
    radius = std::max({std::fabs(radius * mesh->EntityScaleX(1)),
                       std::fabs(radius * mesh->EntityScaleY(1)),
                       std::fabs(radius * mesh->EntityScaleZ(1))});
  }
  float distance = 0.0f;
  for (const auto& plane : frustum) {
    // -z brings the public-frame point into the frame the planes were extracted in.
    distance = plane[0] * x + plane[1] * y + plane[2] * -z + plane[3];
    // Written as a negation so that a NaN distance also counts as outside.
    if (!(distance > -radius)) return 0.0f;
  }
  // distance holds the last plane tested, NEAR_PLANE, so the result is how far the sphere reaches
  // past the near plane.
  return distance + radius;
}

int TCamera::accPerspective(float fovy, float aspect, float near_distance, float far_distance,
                            float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
  const double half = fovy / 2.0;
  // top = near * tan(fovy / 2): near 1 and fovy 90 give top 1.
  const double top = near_distance / (EngineMath::CosDeg(half) / EngineMath::SinDeg(half));
  const double right = top * aspect;
  return accFrustum(static_cast<float>(-right), static_cast<float>(right),
                    static_cast<float>(-top), static_cast<float>(top), near_distance,
                    far_distance, pixdx, pixdy, eyedx, eyedy, focus);
}

int TCamera::accFrustum(float left, float right, float bottom, float top, float near_distance,
                        float far_distance, float pixdx, float pixdy, float eyedx, float eyedy,
                        float focus) {
  // Shifts the view volume by a fraction of a pixel (antialiasing) and by the eye offset.
  const double dx = -(pixdx * (right - left) / vwidth + eyedx * near_distance / focus);
  const double dy = -(pixdy * (top - bottom) / vheight + eyedy * near_distance / focus);
  const double l = left + dx, r = right + dx, b = bottom + dy, t = top + dy;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const bool usable = UsableVolume(proj_mode, l, r, b, t, near_distance, far_distance);
  // Any other proj_mode, or an unusable volume, keeps the identity loaded just above.
  if (proj_mode == PROJ_PERSPECTIVE && usable) {
    glFrustum(l, r, b, t, near_distance, far_distance);
  } else if (proj_mode == PROJ_ORTHOGRAPHIC && usable) {
    glOrtho(l, r, b, t, near_distance, far_distance);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(-eyedx, -eyedy, 0.0f);
  return 0;
}

int TCamera::EntityOrder(int new_order) {
  TEntity::EntityOrder(new_order);
  // Taken out and put back so that cam_list stays sorted by the new order.
  cam_list.remove(this);
  InsertOrdered(cam_list, this);
  return 0;
}
