/*
 * Draws an on-screen inspector. DebugEntity turns keypad hits into the static selection state
 * (child, surface, show flag and page), clamps that state to what the root and the chosen mesh
 * hold, then refreshes three visual aids and writes one text page. The bounding sphere and the
 * surface overlay are world meshes kept in statics and checked with StillLive on every call, so a
 * program that frees them gets fresh ones. Markers are placed by projecting through the camera and
 * shifting from viewport to window coordinates. DebugWorld sorts entities by class name only.
 */
#include "engine/debug/TDebug.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/api/InputFunctions.h"
#include "engine/core/EngineMath.h"
#include "engine/debug/TZolt2D.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"

int TDebug::debug_child = 0;
int TDebug::debug_surface = 0;
int TDebug::debug_page = 1;
int TDebug::debug_show = 1;
TMesh* TDebug::debug_sphere = nullptr;
TMesh* TDebug::debug_overlay = nullptr;
TSurface* TDebug::debug_overlay_surface = nullptr;

namespace {

constexpr int SPHERE_SEGMENTS = 16;
// Drawn after everything else and without depth test.
constexpr int OVERLAY_ORDER = -99;
// Three new vertices per triangle; past this a surface's 16-bit indices would wrap.
constexpr int OVERLAY_MAX_TRIANGLES = 65536 / 3;

// Whether the key was pressed since it was last read.
bool Hit(int code) { return KeyHit(code) > 0; }

// `mesh` while it is still the live entity of that name; none once the program has freed it
// (the pointer is only compared, never followed, until it is found in the world list).
TMesh* StillLive(TMesh* mesh, const std::string& name) {
  if (mesh == nullptr) return nullptr;
  for (TEntity* entity : TEntity::entity_list) {
    // The first entity whose mesh pointer matches decides the result, so a renamed mesh, or
    // another mesh at the same address under a different name, counts as gone.
    if (dynamic_cast<TMesh*>(entity) == mesh) return entity->name == name ? mesh : nullptr;
  }
  return nullptr;
}

// `text` where the last CameraProject, through `camera`, put its point. The projection counts
// from the camera's viewport's top-left corner, text from the window's.
void TextAtProjection(const TCamera& camera, const std::string& text) {
  const int viewport_left = camera.vx;
  // vy is measured from the window's bottom edge; for example, a window 600 high with vy 100 and
  // vheight 400 puts the viewport top at 600 - 100 - 400 = 100.
  const int viewport_top = TGlobal::graphics_height - camera.vy - camera.vheight;
  TZolt2D::Text(viewport_left + EngineMath::TruncatedToInt(TCamera::ProjectedX()),
                viewport_top + EngineMath::TruncatedToInt(TCamera::ProjectedY()), text);
}

// How DebugWorld tells the kinds apart: by the class name each creating function sets, which
// covers the kinds whose classes this module does not otherwise need.
struct KindCount {
  const char* label;
  std::vector<std::string> classes;
  int count = 0;
};

}  // namespace

int TDebug::DebugWorld() {
  std::vector<KindCount> kinds = {
      {"Cameras: ", {"Camera"}},
      {"Lights: ", {"Light"}},
      {"Pivots: ", {"Pivot"}},
      {"Meshes: ", {"Mesh", "Sprite", "BatchSpriteMesh", "BatchSprite"}},
      {"Sprites: ", {"Sprite", "BatchSprite"}},
      {"Bones: ", {"Bone"}},
  };
  int entities = 0;
  for (const TEntity* entity : TEntity::entity_list) {
    ++entities;
    for (auto& kind : kinds) {
      // A class may belong to several kinds, so a Sprite adds to both Meshes and Sprites, while a
      // class that is not listed adds only to Entities.
      if (std::ranges::find(kind.classes, entity->class_name) != kind.classes.end()) ++kind.count;
    }
  }
  int y = 120;
  TZolt2D::Text(0, y, "Entities: " + std::to_string(entities));
  for (const auto& kind : kinds) {
    y += 20;
    TZolt2D::Text(0, y, kind.label + std::to_string(kind.count));
  }
  return 0;
}

TEntity* TDebug::DebugEntity(TEntity* root, TCamera* camera) {
  if (root == nullptr) return nullptr;

  if (Hit(KEY_PAD_PLUS)) ++debug_child;
  if (Hit(KEY_PAD_MINUS)) --debug_child;
  const int descendants = TEntity::CountAllChildren(root, 0);
  // Index 0 is the root and the last index is the descendant count, so with 3 descendants,
  // pressing + at 3 stays at 3 and pressing - at 0 stays at 0.
  debug_child = std::clamp(debug_child, 0, descendants);
  int counter = 0;
  TEntity* selected = root->GetChildFromAll(debug_child, counter, nullptr);
  // If the depth-first search returns nothing for that index, the root itself is shown.
  if (selected == nullptr) selected = root;

  TSurface* surface = nullptr;
  if (auto* mesh = dynamic_cast<TMesh*>(selected)) {
    if (Hit(KEY_PAD_DIVIDE)) --debug_surface;
    if (Hit(KEY_PAD_MULTIPLY)) ++debug_surface;
    // The index is clamped to 1..surface count; a mesh with no surfaces gives min(1, 0) = 0, so
    // GetSurface(0) returns none and the pages report no surface.
    debug_surface = std::min(std::max(debug_surface, 1), mesh->CountSurfaces());
    surface = mesh->GetSurface(debug_surface);
  } else {
    // Resetting to 0 here means the next mesh selected starts at its first surface, because the
    // clamp lifts 0 to 1.
    debug_surface = 0;
  }
  // Toggles debug_show between 1 and 0.
  if (Hit(KEY_PAD_0)) debug_show = 1 - debug_show;

  UpdateBoundingSphere(selected);
  UpdateSurface(selected, surface);
  UpdateMarker(selected, camera);

  for (int key = KEY_PAD_1; key <= KEY_PAD_5; ++key) {
    // The loop maps KEY_PAD_1..KEY_PAD_5 to pages 1..5, which works only if those key codes are
    // consecutive.
    if (Hit(key)) debug_page = key - KEY_PAD_1 + 1;
  }
  TZolt2D::Text(0, 0, "Entity: " + std::to_string(debug_child) + "/" + std::to_string(descendants) +
                          ". Name: " + selected->name + ". Class: " + selected->class_name);
  switch (debug_page) {
    case 1: EntityInfo1(selected); break;
    case 2: EntityInfo2(selected, surface); break;
    case 3: EntityInfo3(selected, surface); break;
    // Pages 4 and 5, and any other value, all show the camera page.
    default: EntityInfo4(selected, camera); break;
  }
  return selected;
}

int TDebug::UpdateBoundingSphere(TEntity* entity) {
  // A sphere that the program freed or renamed comes back as none here, and is rebuilt with the
  // same name, alpha and colour.
  debug_sphere = StillLive(debug_sphere, DEBUG_SPHERE_NAME);
  if (debug_sphere == nullptr) {
    // CreateSphere puts its points on the unit sphere, so scaling it by the radius below gives the
    // bounding sphere its size.
    debug_sphere = TMesh::CreateSphere(SPHERE_SEGMENTS, nullptr);
    debug_sphere->NameEntity(DEBUG_SPHERE_NAME);
    debug_sphere->EntityAlpha(0.25f);
    debug_sphere->EntityColor(255.0f, 0.0f, 0.0f);
  }
  auto* mesh = dynamic_cast<TMesh*>(entity);
  // The sphere is hidden rather than freed, so it is reused the next time a mesh is selected.
  if (debug_show == 0 || mesh == nullptr) {
    debug_sphere->HideEntity();
    return 0;
  }
  debug_sphere->ShowEntity();
  // GetBounds rescans min and max when vertices have moved, so the sphere follows edits to the
  // mesh.
  mesh->GetBounds();
  float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
  mesh->BoundingSphereNew(x, y, z, radius);
  debug_sphere->PositionEntity(x, y, z, 1);
  debug_sphere->ScaleEntity(radius, radius, radius, 0);
  return 0;
}

int TDebug::UpdateSurface(TEntity* entity, TSurface* surface) {
  debug_overlay = StillLive(debug_overlay, DEBUG_OVERLAY_NAME);
  // Only one overlay surface is ever made; later calls look it up again as surface 1.
  if (debug_overlay == nullptr) {
    debug_overlay = TMesh::CreateMesh(nullptr);
    debug_overlay->NameEntity(DEBUG_OVERLAY_NAME);
    debug_overlay_surface = debug_overlay->CreateSurface(nullptr);
    debug_overlay->EntityColor(255.0f, 0.0f, 0.0f);
    debug_overlay->EntityAlpha(0.5f);
    debug_overlay->EntityOrder(OVERLAY_ORDER);
  } else {
    debug_overlay_surface = debug_overlay->GetSurface(1);
    // The overlay is rebuilt from scratch on every call, so the previous frame's geometry is
    // cleared first.
    debug_overlay_surface->ClearSurface(1, 1);
  }
  if (debug_show == 0 || surface == nullptr) {
    debug_overlay->HideEntity();
    return 0;
  }
  debug_overlay->ShowEntity();
  // Each triangle adds three fresh, unshared vertices, so the cap of 21845 triangles makes 65535
  // vertices; triangles beyond that are not overlaid.
  const int triangles = std::min(surface->CountTriangles(), OVERLAY_MAX_TRIANGLES);
  for (int triangle = 0; triangle < triangles; ++triangle) {
    int corners[3];
    for (int corner = 0; corner < 3; ++corner) {
      const int vertex = surface->TriangleVertex(triangle, corner);
      // Each corner is transformed out of the entity's space with no target entity and read back
      // from the tformed statics, so the unparented overlay lies over the surface wherever the
      // entity stands.
      TEntity::TFormPoint(surface->VertexX(vertex), surface->VertexY(vertex), surface->VertexZ(vertex),
                          entity, nullptr);
      corners[corner] = debug_overlay_surface->AddVertex(TEntity::tformed_x, TEntity::tformed_y,
                                                         TEntity::tformed_z, 0.0f, 0.0f, 0.0f);
    }
    debug_overlay_surface->AddTriangle(corners[0], corners[1], corners[2]);
  }
  // Marks the new vertices changed, so culling measures the overlay again.
  debug_overlay->PositionMesh(0, 0, 0);
  return 0;
}

int TDebug::UpdateMarker(TEntity* entity, TCamera* camera) {
  // Without a camera or an entity there is nothing to project, so no markers are written.
  if (camera == nullptr || entity == nullptr) return 0;
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) mesh->GetBounds();
  float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
  entity->BoundingSphereNew(x, y, z, radius);
  camera->CameraProject(x, y, z);
  TextAtProjection(*camera, "X");
  // The entity's global position (flag 1) is projected for the O marker.
  camera->CameraProject(entity->EntityX(1), entity->EntityY(1), entity->EntityZ(1));
  TextAtProjection(*camera, "O");
  return 0;
}
