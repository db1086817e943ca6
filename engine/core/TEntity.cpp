#include "engine/core/TEntity.h"

#include <cmath>

#include "engine/collision/TCollisionImpact.h"
#include "engine/collision/TPick.h"
#include "engine/core/EngineMath.h"

LinkedList<TEntity> TEntity::entity_list;
float TEntity::tformed_x = 0.0f;
float TEntity::tformed_y = 0.0f;
float TEntity::tformed_z = 0.0f;

namespace {

using EngineMath::ATan2Deg;

using EngineMath::SafeReciprocal;

// Snaps values within [-0.0001, 0.0001] to 0, as the global angle getters read their elements.
double Snap(double v) { return (v >= -0.0001 && v <= 0.0001) ? 0.0 : v; }

bool IsAncestorOrSelf(const TEntity* candidate, const TEntity* ent) {
  for (const TEntity* e = ent; e != nullptr; e = e->parent)
    if (e == candidate) return true;
  return false;
}

// Where each entity of the subtree stands becomes the start of its next collision sweep.
void StartSweepsHere(TEntity* entity) {
  entity->old_x = entity->EntityX(1);
  entity->old_y = entity->EntityY(1);
  entity->old_z = entity->EntityZ(1);
  for (TEntity* child : entity->child_list) StartSweepsHere(child);
}

}  // namespace

TEntity::~TEntity() = default;

std::weak_ptr<const void> TEntity::Lifetime() {
  if (!lifetime_) lifetime_ = std::make_shared<char>(0);
  return lifetime_;
}

// ---------------------------------------------------------------------------------------------
// Freeing and copying

int TEntity::FreeEntity() {
  FreeEntityLinks();
  delete this;
  return 0;
}

void TEntity::FreeEntityLinks() {
  if (in_entity_list_) {
    entity_list.erase(entity_link_);
    in_entity_list_ = false;
  } else {
    entity_list.remove(this);  // inserted by other means: still make sure it is gone
  }
  type_place_.Leave();
  pick_place_.Leave();
  // Nothing may go on naming the entity once it is gone.
  TPick::ForgetEntity(this);
  TCollisionImpact::ForgetEntity(this);

  child_place_.Leave();
  link = ListLink<TEntity>{};

  // Each child is taken off the list before it is freed, so a child that frees further entities
  // (or that does not take itself out) cannot leave a dangling entry behind. The parent link is
  // cut only afterwards: a descendant's clean-up may look up through its ancestors to entities
  // that outlive it (a bone, to the mesh that lists it).
  while (!child_list.empty()) {
    TEntity* child = child_list.front();
    child->child_place_.Leave();
    child->FreeEntity();
  }
  parent = nullptr;
}

void TEntity::CopyEntityBase(TEntity* copy, TEntity* new_parent) {
  for (TEntity* child : child_list) child->CopyEntity(copy);

  copy->AddParent(new_parent);
  copy->EntityListAdd(entity_list);
  // A copy joins the collision-type list and the pick list its source is in.
  if (type_place_.list != nullptr) copy->type_place_.Join(*type_place_.list, copy);
  if (pick_place_.list != nullptr) copy->pick_place_.Join(*pick_place_.list, copy);

  copy->px = px;
  copy->py = py;
  copy->pz = pz;
  copy->sx = sx;
  copy->sy = sy;
  copy->sz = sz;
  copy->rx = rx;
  copy->ry = ry;
  copy->rz = rz;
  copy->qw = qw;
  copy->qx = qx;
  copy->qy = qy;
  copy->qz = qz;
  copy->name = name;
  copy->class_name = class_name;
  copy->order = order;
  copy->cull_radius = cull_radius;
  copy->radius_x = radius_x;
  copy->radius_y = radius_y;
  copy->box_x = box_x;
  copy->box_y = box_y;
  copy->box_z = box_z;
  copy->box_w = box_w;
  copy->box_h = box_h;
  copy->box_d = box_d;
  copy->collision_type = collision_type;
  copy->pick_mode = pick_mode;
  copy->obscurer = obscurer;
  copy->hide = 0;

  copy->RefreshMat();
  // A copy is swept from where it is made, as an entity given a type is, not from the origin;
  // its copied descendants are placed only now that the copy is.
  StartSweepsHere(copy);
}

// ---------------------------------------------------------------------------------------------
// Matrix building blocks

void TEntity::RefreshMat() {
  if (parent != nullptr) {
    mat.Overwrite(parent->mat);
    UpdateMat(0);
  } else {
    UpdateMat(1);
  }
  UpdateChildren(this);
}

int TEntity::UpdateMat(int load_identity) {
  if (load_identity == 1) mat.LoadIdentity();
  mat.Translate(px, py, pz);
  mat.Rotate(rx, ry, rz);
  mat.Scale(sx, sy, sz);
  return 0;
}

int TEntity::AddParent(TEntity* new_parent) {
  parent = new_parent;
  if (new_parent != nullptr) {
    mat.Overwrite(new_parent->mat);
    child_place_.Join(new_parent->child_list, this);
  }
  return 0;
}

int TEntity::UpdateChildren(TEntity* ent) {
  for (TEntity* child : ent->child_list) {
    child->mat.Overwrite(ent->mat);
    child->UpdateMat(0);
    UpdateChildren(child);
  }
  return 0;
}

int TEntity::EntityListAdd(LinkedList<TEntity>& list) {
  link = InsertOrdered(list, this);
  if (&list == &entity_list) {
    entity_link_ = link;
    in_entity_list_ = true;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Setting the transform

int TEntity::PositionEntity(float x, float y, float z, int global) {
  px = x;
  py = y;
  pz = -z;
  if (global == 1 && parent != nullptr) {
    TEntity* p = parent;
    px -= p->EntityX(1);
    py -= p->EntityY(1);
    pz += p->EntityZ(1);
    TMatrix m;
    m.LoadIdentity();
    m.Scale(SafeReciprocal(p->EntityScaleX(1)), SafeReciprocal(p->EntityScaleY(1)),
            SafeReciprocal(p->EntityScaleZ(1)));
    m.RotateRoll(-p->EntityRoll(1));
    m.RotatePitch(p->EntityPitch(1));
    m.RotateYaw(-p->EntityYaw(1));
    m.Translate(px, py, pz);
    px = m.grid[3][0];
    py = m.grid[3][1];
    pz = m.grid[3][2];
  }
  RefreshMat();
  return 0;
}

int TEntity::MoveEntity(float x, float y, float z) {
  z = -z;
  TMatrix m;
  m.LoadIdentity();
  m.RotateYaw(ry);
  m.RotatePitch(rx);
  m.RotateRoll(rz);
  m.Translate(x, y, z);
  px += m.grid[3][0];
  py += m.grid[3][1];
  pz += m.grid[3][2];
  RefreshMat();
  return 0;
}

int TEntity::TranslateEntity(float x, float y, float z, int global) {
  z = -z;
  if (global == 1 && parent != nullptr) {
    TEntity* p = parent;
    TMatrix m;
    m.LoadIdentity();
    m.RotateRoll(-p->EntityRoll(1));
    m.RotatePitch(p->EntityPitch(1));
    m.RotateYaw(-p->EntityYaw(1));
    m.Translate(x, y, z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = m.grid[3][2];
  }
  px += x;
  py += y;
  pz += z;
  RefreshMat();
  return 0;
}

int TEntity::ScaleEntity(float x, float y, float z, int global) {
  sx = x;
  sy = y;
  sz = z;
  if (global == 1) {
    // A collapsed ancestor axis (scale 0) has no inverse: the value is kept for that axis.
    for (TEntity* a = parent; a != nullptr; a = a->parent) {
      if (a->sx != 0.0f) sx /= a->sx;
      if (a->sy != 0.0f) sy /= a->sy;
      if (a->sz != 0.0f) sz /= a->sz;
    }
  }
  RefreshMat();
  return 0;
}

int TEntity::RotateEntity(float pitch, float yaw, float roll, int global) {
  rx = -pitch;
  ry = yaw;
  rz = roll;
  if (global == 1 && parent != nullptr) {
    rx += parent->EntityPitch(1);
    ry -= parent->EntityYaw(1);
    rz -= parent->EntityRoll(1);
  }
  RefreshMat();
  return 0;
}

int TEntity::TurnEntity(float pitch, float yaw, float roll, int /*global*/) {
  rx -= pitch;
  ry += yaw;
  rz += roll;
  RefreshMat();
  return 0;
}

int TEntity::PointEntity(TEntity* target, float roll) {
  if (target == nullptr) return 0;
  const double dx = double(EntityX(1)) - target->EntityX(1);
  const double dy = double(EntityY(1)) - target->EntityY(1);
  const double dz = double(EntityZ(1)) - target->EntityZ(1);
  const double pitch = ATan2Deg(dy, std::sqrt(dx * dx + dz * dz));
  const double yaw = ATan2Deg(dx, -dz);
  return RotateEntity(float(pitch), float(yaw), roll, 1);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

int TEntity::EntityParent(TEntity* new_parent, int global) {
  // An entity can never become its own ancestor: the hierarchy walks would not end.
  if (new_parent != nullptr && IsAncestorOrSelf(this, new_parent)) return 0;

  const float x = EntityX(1), y = EntityY(1), z = EntityZ(1);
  const float pitch = EntityPitch(1), yaw = EntityYaw(1), roll = EntityRoll(1);
  const float scale_x = EntityScaleX(1), scale_y = EntityScaleY(1), scale_z = EntityScaleZ(1);

  child_place_.Leave();
  parent = nullptr;

  px = x;
  py = y;
  pz = -z;
  rx = -pitch;
  ry = yaw;
  rz = roll;
  sx = scale_x;
  sy = scale_y;
  sz = scale_z;

  if (new_parent == nullptr) {
    UpdateMat(1);
  } else {
    AddParent(new_parent);
    if (global == 1) {
      PositionEntity(x, y, z, 1);
      RotateEntity(pitch, yaw, roll, 1);
      ScaleEntity(scale_x, scale_y, scale_z, 1);
    } else {
      UpdateMat(0);
    }
  }
  UpdateChildren(this);
  return 0;
}

TEntity* TEntity::GetParent() { return parent; }

// ---------------------------------------------------------------------------------------------
// Position, rotation and scale queries

float TEntity::EntityX(int global) { return global != 0 ? mat.grid[3][0] : px; }

float TEntity::EntityY(int global) { return global != 0 ? mat.grid[3][1] : py; }

float TEntity::EntityZ(int global) { return -(global != 0 ? mat.grid[3][2] : pz); }

float TEntity::EntityPitch(int global) {
  if (global == 0) return -rx;
  const auto& g = mat.grid;
  const double p =
      ATan2Deg(g[2][1], std::sqrt(double(g[2][0]) * g[2][0] + double(g[2][2]) * g[2][2]));
  return float(Snap(p));
}

float TEntity::EntityYaw(int global) {
  if (global == 0) return ry;
  return float(ATan2Deg(Snap(mat.grid[2][0]), Snap(mat.grid[2][2])));
}

float TEntity::EntityRoll(int global) {
  if (global == 0) return rz;
  return float(ATan2Deg(Snap(mat.grid[0][1]), Snap(mat.grid[1][1])));
}

float TEntity::EntityScaleX(int global) {
  float s = sx;
  if (global == 1)
    for (TEntity* a = parent; a != nullptr; a = a->parent) s *= a->sx;
  return s;
}

float TEntity::EntityScaleY(int global) {
  float s = sy;
  if (global == 1)
    for (TEntity* a = parent; a != nullptr; a = a->parent) s *= a->sy;
  return s;
}

float TEntity::EntityScaleZ(int global) {
  float s = sz;
  if (global == 1)
    for (TEntity* a = parent; a != nullptr; a = a->parent) s *= a->sz;
  return s;
}

// ---------------------------------------------------------------------------------------------
// TPivot

TPivot* TPivot::CreatePivot(TEntity* parent) {
  auto* pivot = new TPivot();
  pivot->class_name = "Pivot";
  pivot->AddParent(parent);
  pivot->EntityListAdd(entity_list);
  pivot->RefreshMat();
  return pivot;
}

TPivot* TPivot::CopyEntity(TEntity* parent) {
  auto* copy = new TPivot();
  CopyEntityBase(copy, parent);
  return copy;
}

int TPivot::FreeEntity() { return TEntity::FreeEntity(); }

int TPivot::Update() { return 0; }
