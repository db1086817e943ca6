/*
 * Builds the bone-line mesh. FindLinks collects every parent-child bone pair, and the constructor
 * makes one triangle per pair. Follow rewrites their vertices at the bones' current world
 * positions before each bone-view drawing. Vertices 3i to 3i+2 belong to link i, so both loops
 * must go through links_ in the same order.
 */
#include "app/model/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/api/tarvik.h"

namespace {

constexpr int LINE_ORDER = -1;      // drawn after the model, over it
constexpr float WIDTH_SHARE = 0.004f;  // of the longest bone: thin enough to read as a line
constexpr float LINE_COLOUR[3] = {255, 220, 0};

struct Vector {
  float x, y, z;
};

Vector WorldPosition(TEntity* entity) { return {EntityX(entity, 1), EntityY(entity, 1), EntityZ(entity, 1)}; }

Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Skeleton::Skeleton(TEntity& model) {
  FindLinks(model);
  lines_ = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(lines_, nullptr);
  float longest = 0.0f;
  for (const Link& link : links_) {
    const int first = AddVertex(surface, 0, 0, 0, 0, 0, 0);
    AddVertex(surface, 0, 0, 0, 0, 0, 0);
    AddVertex(surface, 0, 0, 0, 0, 0, 0);
    // The three vertices start at the origin; Follow gives them their places.
    AddTriangle(surface, first, first + 1, first + 2);
    longest = std::max(longest, EntityDistance(link.parent, link.child));
  }
  width_ = longest * WIDTH_SHARE;
  EntityColor(lines_, LINE_COLOUR[0], LINE_COLOUR[1], LINE_COLOUR[2]);
  EntityFX(lines_, FX_FULL_BRIGHT | FX_NO_CULLING);
  EntityOrder(lines_, LINE_ORDER);
  HideEntity(lines_);
}

void Skeleton::FindLinks(TEntity& entity) {
  auto* bone = dynamic_cast<TBone*>(&entity);
  for (int i = 1; i <= CountChildren(&entity); ++i) {
    TEntity* child = GetChild(&entity, i);
    // Only bone-to-bone pairs become lines, but the walk still descends into every child, bone or
    // not.
    if (auto* child_bone = dynamic_cast<TBone*>(child); bone != nullptr && child_bone != nullptr) {
      links_.push_back({bone, child_bone});
    }
    FindLinks(*child);
  }
}

void Skeleton::Follow(TCamera& camera) {
  TSurface* surface = GetSurface(lines_, 1);
  const Vector eye = WorldPosition(&camera);
  int vertex = 0;
  for (const Link& link : links_) {
    const Vector from = WorldPosition(link.parent), to = WorldPosition(link.child);
    // Widened across the line as the camera sees it, so that it never shows edge-on.
    const Vector along{to.x - from.x, to.y - from.y, to.z - from.z};
    const Vector view{to.x - eye.x, to.y - eye.y, to.z - eye.z};
    // The cross product is perpendicular to both the bone and the line of sight. When the camera
    // looks straight along the bone it is zero, the scale falls to 0 and the triangle collapses
    // onto the bone.
    Vector across = Cross(along, view);
    const float length = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
    const float scale = length > 0.0f ? width_ / length : 0.0f;
    across = {across.x * scale, across.y * scale, across.z * scale};
    VertexCoords(surface, vertex++, from.x, from.y, from.z);
    VertexCoords(surface, vertex++, to.x, to.y, to.z);
    // The third vertex sits beside the child end, giving the hair-thin triangle its width.
    VertexCoords(surface, vertex++, to.x + across.x, to.y + across.y, to.z + across.z);
  }
}
