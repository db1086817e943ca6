// Appearance operations and the queries on names, children, distances and spaces of TEntity.
#include <algorithm>
#include <cmath>

#include "engine/core/EngineMath.h"
#include "engine/core/TEntity.h"
#include "engine/geometry/TMesh.h"

namespace {

using EngineMath::ATan2Deg;

// Scratch matrices of TFormPoint and TFormVector: transforming many points allocates nothing.
TMatrix tform_point_mat;
// Each TForm call that uses one of these matrices fully loads it first (Overwrite or
// LoadIdentity), so nothing carries over from one call to the next.
TMatrix tform_vector_mat;

using EngineMath::SafeReciprocal;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Appearance

int TEntity::EntityColor(float r, float g, float b) {
  // Channels are taken on a 0 to 255 scale: 255 stores 1.0 and 127.5 stores 0.5. Nothing is
  // clamped, so 510 stores 2.0.
  brush->red = r / 255.0f;
  brush->green = g / 255.0f;
  brush->blue = b / 255.0f;
  return 0;
}

int TEntity::EntityAlpha(float a) {
  brush->alpha = a;
  return 0;
}

int TEntity::EntityShininess(float s) {
  brush->shine = s;
  return 0;
}

int TEntity::EntityTexture(TTexture* texture, int frame, int index) {
  return brush->BrushTexture(texture, frame, index);
}

int TEntity::EntityBlend(int blend) {
  brush->blend = blend;
  return 0;
}

int TEntity::EntityFX(int fx) {
  brush->fx = fx;
  return 0;
}

int TEntity::EntityAutoFade(float near_distance, float far_distance) {
  // Turns fading on and stores both distances as given, without checking that near is below far.
  auto_fade = 1;
  fade_near = near_distance;
  fade_far = far_distance;
  return 0;
}

int TEntity::PaintEntity(const TBrush* paint) {
  // A null brush leaves this entity's brush unchanged, and the return is 0 either way.
  if (paint == nullptr) return 0;
  brush->no_texs = paint->no_texs;
  brush->name = paint->name;
  brush->red = paint->red;
  brush->green = paint->green;
  brush->blue = paint->blue;
  brush->alpha = paint->alpha;
  brush->shine = paint->shine;
  brush->blend = paint->blend;
  brush->fx = paint->fx;
  brush->tex = paint->tex;  // shared textures; tex_frame keeps its value
  return 0;
}

int TEntity::EntityOrder(int new_order) {
  order = new_order;
  return 0;
}

int TEntity::ShowEntity() {
  hide = 0;
  return 0;
}

int TEntity::HideEntity() {
  hide = 1;
  return 0;
}

int TEntity::Hidden() {
  // An entity counts as hidden when it or any ancestor up to the root has hide equal to 1, so
  // ShowEntity on a child leaves it hidden while a parent stays hidden.
  for (TEntity* e = this; e != nullptr; e = e->parent)
    if (e->hide == 1) return 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Names and children

int TEntity::NameEntity(const std::string& new_name) {
  name = new_name;
  return 0;
}

std::string TEntity::EntityClass() { return class_name; }

std::string TEntity::EntityName() { return name; }

int TEntity::CountChildren() { return int(child_list.size()); }

TEntity* TEntity::GetChild(int n) {
  // Children are numbered from 1 in child_list order, so n = 1 is the first child; n below 1 or
  // past the count gives null.
  if (n < 1) return nullptr;
  int i = 1;
  for (TEntity* child : child_list)
    if (i++ == n) return child;
  return nullptr;
}

TEntity* TEntity::FindChild(const std::string& child_name) {
  // The search is depth first, and each child's own name is tested before its subtree. A
  // grandchild under an earlier child is therefore found before a later child with the same name.
  for (TEntity* child : child_list) {
    if (child->name == child_name) return child;
    if (TEntity* found = child->FindChild(child_name)) return found;
  }
  return nullptr;
}

int TEntity::CountAllChildren(TEntity* ent, int start) {
  // Returns start plus the number of all descendants of ent. For example, with two children where
  // the first has one child of its own, start 0 gives 3; a null ent gives start.
  int n = start;
  if (ent == nullptr) return n;
  for (TEntity* child : ent->child_list) n = CountAllChildren(child, n + 1);
  return n;
}

TEntity* TEntity::GetChildFromAll(int number, int& counter, TEntity* ent) {
  // Descendants are numbered in pre-order, continuing from counter. The caller passes counter in
  // (0 to start at the first child), and it keeps counting through the recursion; a null ent means
  // this entity.
  if (ent == nullptr) ent = this;
  for (TEntity* child : ent->child_list) {
    ++counter;
    if (counter == number) return child;
    if (TEntity* found = GetChildFromAll(number, counter, child)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Distances and bearings

float TEntity::EntityDistanceSquared(TEntity* other) {
  if (other == nullptr) return 0.0f;
  // Compares the translation rows of the two matrices directly. Each difference is squared, so its
  // sign plays no part.
  const auto& s = mat.grid;
  const auto& o = other->mat.grid;
  const float dx = o[3][0] - s[3][0];
  const float dy = o[3][1] - s[3][1];
  const float dz = s[3][2] - o[3][2];
  return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistanceSquared0(TEntity* other) {
  if (other == nullptr) return 0.0f;
  // The same sum as EntityDistanceSquared, but built from EntityX, EntityY and EntityZ called with
  // argument 1 rather than from the matrices.
  const float dx = other->EntityX(1) - EntityX(1);
  const float dy = other->EntityY(1) - EntityY(1);
  const float dz = other->EntityZ(1) - EntityZ(1);
  return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistance(TEntity* other) {
  if (other == nullptr) return 0.0f;
  // A null other gives 0, the same result as two entities at one place.
  return float(std::sqrt(double(EntityDistanceSquared(other))));
}

float TEntity::DeltaYaw(TEntity* target) {
  if (target == nullptr) return 0.0f;
  // Only the x and z offsets count, so a target straight above or below gets the yaw of a zero
  // offset.
  const double dx = double(target->EntityX(1)) - EntityX(1);
  const double dz = double(target->EntityZ(1)) - EntityZ(1);
  return float(-ATan2Deg(dx, dz));
}

float TEntity::DeltaPitch(TEntity* target) {
  if (target == nullptr) return 0.0f;
  const double dx = double(target->EntityX(1)) - EntityX(1);
  const double dy = double(target->EntityY(1)) - EntityY(1);
  const double dz = double(target->EntityZ(1)) - EntityZ(1);
  // Pitch sets the vertical offset against the horizontal distance, so it is the same whichever
  // way round this entity the target lies; the angle is negated.
  return float(-ATan2Deg(dy, std::sqrt(dx * dx + dz * dz)));
}

float TEntity::GetMatElement(int i, int j) {
  // Indices outside 0..3 return 0 instead of reading past grid.
  if (i < 0 || i > 3 || j < 0 || j > 3) return 0.0f;
  return mat.grid[i][j];
}

// ---------------------------------------------------------------------------------------------
// Transforming between spaces

namespace {

// Moves (x, y, z) of the public frame by `m` as a point and reads it back in the public frame.
void ApplyAsPoint(TMatrix& m, float& x, float& y, float& z) {
  // Translating by the point leaves m applied to it in the translation row, so m itself is
  // changed. z is negated going in and coming out because the public frame's z is the internal
  // frame's -z.
  m.Translate(x, y, -z);
  x = m.grid[3][0];
  y = m.grid[3][1];
  z = -m.grid[3][2];
}

// Loads into `m` the undoing of `dest`'s world transform, from the entity up to the root; with
// `translation` false only its scales and rotations are undone.
void LoadWorldToEntity(TMatrix& m, const TEntity* dest, bool translation) {
  m.LoadIdentity();
  // Each step post-multiplies, so the root's undoing acts first on a point and dest's acts last.
  // Within one entity, translation is undone before rotation (yaw, then pitch, then roll) and
  // before scale.
  for (const TEntity* e = dest; e != nullptr; e = e->parent) {
    m.Scale(SafeReciprocal(e->sx), SafeReciprocal(e->sy), SafeReciprocal(e->sz));
    m.RotateRoll(-e->rz);
    m.RotatePitch(-e->rx);
    m.RotateYaw(-e->ry);
    if (translation) m.Translate(-e->px, -e->py, -e->pz);
  }
}

}  // namespace

int TEntity::TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest) {
  TMatrix& m = tform_point_mat;
  // A null src means the point is given in world space, and a null dest leaves the result in world
  // space. With both null, the point is stored unchanged.
  if (src != nullptr) {
    m.Overwrite(src->mat);
    ApplyAsPoint(m, x, y, z);
  }
  if (dest != nullptr) {
    LoadWorldToEntity(m, dest, true);
    ApplyAsPoint(m, x, y, z);
  }
  // Results are stored on this entity, where TFormedX, TFormedY and TFormedZ read them back.
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormVector(float x, float y, float z, TEntity* src, TEntity* dest) {
  TMatrix& m = tform_vector_mat;
  if (src != nullptr) {
    // The source's rotation and scale without its translation.
    m.Overwrite(src->mat);
    m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0.0f;
    // Resets the fourth column to the 0, 0, 0, 1 that every transform keeps.
    m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0.0f;
    m.grid[3][3] = 1.0f;
    ApplyAsPoint(m, x, y, z);
  }
  if (dest != nullptr) {
    // With translation false, a direction is only turned and scaled back, never shifted.
    LoadWorldToEntity(m, dest, false);
    ApplyAsPoint(m, x, y, z);
  }
  tformed_x = x;
  tformed_y = y;
  tformed_z = z;
  return 0;
}

int TEntity::TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest) {
  TFormVector(x, y, z, src, dest);
  // Example: a transformed (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  const double length = std::sqrt(double(tformed_x) * tformed_x + double(tformed_y) * tformed_y +
                                  double(tformed_z) * tformed_z);
  if (length == 0.0) return 0;  // no direction: stays (0, 0, 0) instead of non-finite values
  tformed_x = float(tformed_x / length);
  tformed_y = float(tformed_y / length);
  tformed_z = float(tformed_z / length);
  return 0;
}

float TEntity::TFormedX() { return tformed_x; }

float TEntity::TFormedY() { return tformed_y; }

float TEntity::TFormedZ() { return tformed_z; }

// ---------------------------------------------------------------------------------------------
// Culling radius and bounding sphere

int TEntity::MeshCullRadius(float radius) {
  // Stored negated; BoundingSphereNew takes its magnitude, so the sign given here does not change
  // the sphere.
  cull_radius = -radius;
  return 0;
}

int TEntity::BoundingSphereNew(float& x, float& y, float& z, float& radius) {
  const float rad = std::fabs(cull_radius);
  // Example centre: min_x -2 and max_x 4 give x = 1 before the point is transformed.
  if (const auto* mesh = dynamic_cast<const TMesh*>(this)) {
    // The centre of the mesh's bounds (as they stand) taken into the world; the radius grows
    // with the largest global scale.
    TFormPoint(mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f,
               mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f,
               mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f, this, nullptr);
    x = tformed_x;
    y = tformed_y;
    z = tformed_z;
    // Example: a cull radius of 2 with global scales 1, 3 and 0.5 gives 6. fabs stops a negative
    // scale from producing a negative radius.
    radius = std::fabs(
        std::max({rad * EntityScaleX(1), rad * EntityScaleY(1), rad * EntityScaleZ(1)}));
    return 0;
  }
  // Any entity that is not a mesh gets its own position and the unscaled radius.
  x = EntityX(1);
  y = EntityY(1);
  z = EntityZ(1);
  radius = rad;
  return 0;
}
