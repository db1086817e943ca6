#pragma once

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TMatrix.h"
#include "engine/geometry/TBrush.h"
#include "platform/LinkedList.h"

class TTexture;
class TCollisionImpact;
class TSurface;

// Every object placed in the 3D world is an entity: an instance of a kind derived from TEntity
// (TPivot, TCamera, TLight, TMesh, TSprite, TBatchSpriteMesh, TBatchSprite, TBone).
//
// Frames. Operations take and return positions, directions and angles in the public frame
// (x right, y up, z forward; positive pitch tilts forward downwards, positive yaw turns towards
// -x, positive roll raises the right side). The stored fields and every matrix are in the
// internal (OpenGL) frame: internal z = -public z and rx = -public pitch; yaw and roll are stored
// unchanged. Each operation converts on the way in and out.
//
// Matrices. `mat` is the world matrix: parent's mat (identity at the top) * T(p) * Ry(ry) *
// Rx(rx) * Rz(rz) * S(s). It is rebuilt eagerly, with the matrices of all descendants, at the end
// of every operation that changes a local transform or the parent; nothing recomputes matrices
// later.
//
// Global flags. Setters (PositionEntity, TranslateEntity, ScaleEntity, RotateEntity, EntityParent)
// and the scale getters treat only 1 as "global"; the position and rotation getters treat any
// non-zero value as global.
//
// Lifetime. Entities live on the heap and are created only by the kinds' creating functions
// (CreatePivot, CreateMesh, ...) or CopyEntity, which register them in entity_list. An entity is
// destroyed by FreeEntity and by nothing else: FreeEntity takes it out of every list, frees its
// descendants and then deletes the object (`delete this`), so the pointer is dangling once it
// returns. The destructor is protected so that nothing deletes an entity behind the lists' back;
// kinds should keep theirs protected as well. A holder that others may free the entity behind
// (FreeEntity of it or of an ancestor, ClearWorld) keeps an EntityHandle, which notices.
//
// Writing a kind. Derive publicly from TEntity (or another kind) and
//  - implement CopyEntity: `auto* copy = new TKind(); CopyEntityBase(copy, parent);` then copy the
//    kind's own state (CopyEntityBase performs the entity-level copy, children included);
//  - implement Update (the kind's render-pass action);
//  - override FreeEntity if the kind holds more: either do the clean-up first and finish with
//    `return Base::FreeEntity();`, or call FreeEntityLinks(), clean up, then `delete this;`.
//    After the base call the object is gone: touch nothing of it.
//  - a creating function does `AddParent(parent); EntityListAdd(entity_list);` then RefreshMat()
//    (CreatePivot is the model).
// The camera kind hooks its list into EntityOrder: it overrides it, calls TEntity::EntityOrder and
// then re-inserts itself into cam_list with InsertOrdered.
//
// Defensive behaviour (where a caller error would otherwise crash or store non-finite values):
// a missing target entity, brush or texture makes the operation do nothing (queries return 0);
// EntityParent refuses to make an entity its own ancestor; a zero scale in an ancestor makes the
// global setters and TFormPoint treat that axis as collapsed instead of dividing by zero;
// TFormNormal of a vector that transforms to zero length gives (0, 0, 0).
class TEntity {
public:
  // --- the entity record, in declaration order ---
  // Children in attachment order (not owning). Each child keeps its place in it: only
  // AddParent, EntityParent and FreeEntity add or take out entries.
  LinkedList<TEntity> child_list;
  TEntity* parent = nullptr;       // none at the top level
  TMatrix mat;                     // world matrix, internal frame; all zeros until created

  float px = 0.0f, py = 0.0f, pz = 0.0f;  // local position, internal frame (pz = -public z)
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;  // local scale
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;  // local rotation, degrees (rx = -pitch, ry yaw, rz roll)
  float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // rotation quaternion of animated entities

  std::string name;        // user name
  std::string class_name;  // the entity's `class`: "Pivot", "Camera", "Light", "Mesh", ...

  int hide = 0;             // 1 while hidden
  int order = 0;            // draw order; sort key of the ordered world lists
  float alpha_order = 0.0f; // depth key for sorting transparent meshes
  int auto_fade = 0;
  float fade_near = 0.0f, fade_far = 0.0f;
  float fade_alpha = 0.0f;

  std::unique_ptr<TBrush> brush = std::make_unique<TBrush>();  // own material, never none

  float cull_radius = 0.0f;  // < 0: fixed by MeshCullRadius; >= 0: recomputed from mesh bounds

  float radius_x = 1.0f, radius_y = 1.0f;                // collision ellipsoid radii
  float box_x = -1.0f, box_y = -1.0f, box_z = -1.0f;     // collision box corner
  float box_w = 2.0f, box_h = 2.0f, box_d = 2.0f;        // collision box size
  int collision_type = 0;                                // 0-99, 0 = no collisions
  int no_collisions = 0;                                 // impacts of the last world update
  std::vector<std::shared_ptr<TCollisionImpact>> collision;

  int pick_mode = 0;  // 0 = not pickable
  int obscurer = 0;

  int anim = 0;
  int anim_render = 0;
  int anim_mode = 0;  // 0 stop, 1 loop, 2 ping-pong, 3 one shot
  float anim_time = 0.0f;
  float anim_speed = 0.0f;
  int anim_seq = 0;
  int anim_trans = 0;
  int anim_dir = 1;
  std::vector<int> anim_seqs_first = std::vector<int>(1, 0);
  std::vector<int> anim_seqs_last = std::vector<int>(1, 0);
  int no_seqs = 0;
  int anim_update = 0;

  float old_x = 0.0f, old_y = 0.0f, old_z = 0.0f;  // public-frame position after the last sweep

  ListLink<TEntity> link{};  // place in the last list EntityListAdd inserted it into

  // --- type-level state ---
  static LinkedList<TEntity> entity_list;  // every live entity
  static float tformed_x, tformed_y, tformed_z;  // result of the last TFormPoint/Vector/Normal

  // --- operations every entity kind has; the virtual ones are those a kind may override ---
  TEntity() = default;
  TEntity(const TEntity&) = delete;
  TEntity& operator=(const TEntity&) = delete;

  // Deep copy of the entity and its descendants, attached to parent (or top level).
  virtual TEntity* CopyEntity(TEntity* parent) = 0;
  // The kind's action in the render pass.
  virtual int Update() = 0;
  // Removes the entity and its descendants from the world and deletes them (see Lifetime).
  virtual int FreeEntity();

  virtual int PositionEntity(float x, float y, float z, int global);
  virtual int MoveEntity(float x, float y, float z);
  virtual int TranslateEntity(float x, float y, float z, int global);
  virtual int ScaleEntity(float x, float y, float z, int global);
  virtual int RotateEntity(float pitch, float yaw, float roll, int global);
  // Adds to the stored angles whatever the flag.
  virtual int TurnEntity(float pitch, float yaw, float roll, int global);
  virtual int PointEntity(TEntity* target, float roll);

  // Animation (engine/anim/TEntityAnimation.cpp). A sequence number that names no sequence
  // makes these do nothing (queries return 0).
  // Appends the animation of another model file as a new sequence; its number, or 0.
  virtual int LoadAnimSeq(const std::string& file);
  // A new sequence of frames first..last of sequence `seq` (counted from its start); its number,
  // or 0 when `seq` does not exist or last lies before first.
  virtual int ExtractAnimSeq(int first_frame, int last_frame, int seq);
  // mode 0 pose once, 1 loop, 2 ping-pong, 3 play once; trans > 0 blends into the sequence
  // over that many world updates.
  virtual int Animate(int mode, float speed, int seq, int trans);
  // Poses frame `time` of sequence `seq` at once (wrapped into the sequence) and stops playback.
  virtual int SetAnimTime(float time, int seq);
  virtual int AnimSeq();
  virtual int AnimLength();
  virtual float AnimTime();
  virtual int Animating();

  // Appearance (all write into the entity's own brush, except order and visibility).
  virtual int EntityColor(float r, float g, float b);  // 0-255 each
  virtual int EntityAlpha(float a);
  virtual int EntityShininess(float s);
  virtual int EntityTexture(TTexture* texture, int frame, int index);
  virtual int EntityBlend(int blend);
  virtual int EntityFX(int fx);
  virtual int EntityAutoFade(float near_distance, float far_distance);
  virtual int PaintEntity(const TBrush* paint);
  virtual int EntityOrder(int new_order);
  virtual int ShowEntity();
  virtual int HideEntity();
  virtual int Hidden();  // 1 if this entity or any ancestor is hidden

  virtual int NameEntity(const std::string& new_name);
  virtual int EntityParent(TEntity* new_parent, int global);
  virtual TEntity* GetParent();
  virtual float EntityX(int global);
  virtual float EntityY(int global);
  virtual float EntityZ(int global);
  virtual float EntityPitch(int global);
  virtual float EntityYaw(int global);
  virtual float EntityRoll(int global);
  virtual std::string EntityClass();
  virtual std::string EntityName();
  virtual int CountChildren();
  virtual TEntity* GetChild(int n);  // n from 1; none outside 1..CountChildren()
  virtual TEntity* FindChild(const std::string& child_name);  // depth-first, pre-order

  // Picking (see TPick): along the entity's local +z for `range` units; along a line; and
  // whether anything pickable stands between two entities (the receiver plays no part).
  virtual TEntity* EntityPick(float range);
  virtual TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
  virtual int EntityVisible(TEntity* source, TEntity* destination);

  virtual float EntityDistance(TEntity* other);
  virtual float DeltaYaw(TEntity* target);
  virtual float DeltaPitch(TEntity* target);
  // Transform a point / vector / normal from the public local frame of src (the world when none)
  // into that of dest (the world when none); the result goes to tformed_x/y/z.
  static int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest);
  static int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest);
  static int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest);
  static float TFormedX();
  static float TFormedY();
  static float TFormedZ();
  virtual float GetMatElement(int i, int j);  // 0 outside 0..3

  // Collisions (see TCollisionPair). Impacts are numbered from 1; outside 1..CountCollisions()
  // the impact queries return 0 or none.
  virtual int ResetEntity();  // forgets the impacts; the next sweep starts from here
  // ry 0: a sphere of radius rx. A radius below 0 or not finite is refused: nothing changes.
  virtual int EntityRadius(float rx, float ry);
  virtual int EntityBox(float x, float y, float z, float w, float h, float d);
  // Types outside 0-99 are refused; recursive 1 gives the type to every descendant as well.
  virtual int EntityType(int type, int recursive);
  // A pick mode (PICK_NONE, PICK_SPHERE, PICK_POLYGON, PICK_BOX); descendants are not affected.
  virtual int EntityPickMode(int mode, int obscurer);
  // An entity of that type that this one met in the last pass, or that met this one.
  virtual TEntity* EntityCollided(int type);
  virtual int CountCollisions();
  virtual float CollisionX(int i);
  virtual float CollisionY(int i);
  virtual float CollisionZ(int i);
  virtual float CollisionNX(int i);
  virtual float CollisionNY(int i);
  virtual float CollisionNZ(int i);
  virtual float CollisionTime(int i);
  virtual TEntity* CollisionEntity(int i);
  virtual TSurface* CollisionSurface(int i);
  virtual int CollisionTriangle(int i);
  virtual int GetEntityType();

  virtual int MeshCullRadius(float radius);
  virtual float EntityScaleX(int global);
  virtual float EntityScaleY(int global);
  virtual float EntityScaleZ(int global);
  virtual int BoundingSphereNew(float& x, float& y, float& z, float& radius);
  static int CountAllChildren(TEntity* ent, int start);
  virtual TEntity* GetChildFromAll(int number, int& counter, TEntity* ent);

  // Building blocks.
  virtual int UpdateMat(int load_identity);  // mat <- (identity if 1) * T * R * S
  virtual int AddParent(TEntity* new_parent);  // link + copy the parent's matrix, nothing more
  static int UpdateChildren(TEntity* ent);     // rebuild all descendants, depth first
  virtual float EntityDistanceSquared0(TEntity* other);
  virtual float EntityDistanceSquared(TEntity* other);
  // Inserts the entity into an ordered entity list (descending order; see InsertOrdered) and
  // keeps the new link in `link`.
  virtual int EntityListAdd(LinkedList<TEntity>& list);

  // Ordered insertion shared by every ordered world list of entities (entity_list, cam_list):
  // order > 0 goes before the first element whose order is <= its own or <= 0 (newcomer first
  // among equals); order <= 0 goes after the last element whose order is >= its own or >= 0
  // (newcomer last among equals). Returns the new link.
  template <typename T>
  static ListLink<T> InsertOrdered(LinkedList<T>& list, T* item);

  // A token that lives exactly as long as the entity: whoever keeps it weakly learns that the
  // entity was freed when it expires (EntityHandle).
  std::weak_ptr<const void> Lifetime();

protected:
  virtual ~TEntity();

  // Entity-level part of CopyEntity for the new object `copy` of the same kind: copies the
  // children (each with its own CopyEntity), attaches copy to parent, registers it in
  // entity_list (and the collision-type and pick lists), copies the local transform, quaternion,
  // name, class, order, cull radius, collision radii and box, collision type, pick mode and
  // obscurer, shows it, and rebuilds its matrices; the next collision sweep of the copy and of
  // each copied descendant starts where it now stands. Brush, fade and animation state are left
  // to the kinds that copy them.
  void CopyEntityBase(TEntity* copy, TEntity* new_parent);
  // The unlinking steps of FreeEntity without the delete: out of entity_list, the collision-type
  // and pick lists and the parent's child list, then every child freed.
  void FreeEntityLinks();
  // Rebuilds mat from the parent's (or the identity) and the local fields, then the descendants.
  void RefreshMat();

private:
  // Impact i (from 1) of the last pass, none outside the range.
  const TCollisionImpact* Impact(int i) const;

  // Position in entity_list for constant-time removal; `link` may point into another list.
  ListLink<TEntity> entity_link_{};
  bool in_entity_list_ = false;
  // Places in the pick list and in the list of the collision type, for constant-time removal.
  ListPlace<TEntity> pick_place_{};
  ListPlace<TEntity> type_place_{};
  // Place in the parent's child_list: leaving it takes constant time however many siblings
  // there are.
  ListPlace<TEntity> child_place_{};
  // Made when first asked for: most entities are never watched.
  std::shared_ptr<const void> lifetime_;
};

template <typename T>
ListLink<T> TEntity::InsertOrdered(LinkedList<T>& list, T* item) {
  const int key = item->order;
  if (key > 0) {
    auto it = list.begin();
    while (it != list.end() && (*it)->order > key && (*it)->order > 0) ++it;
    return list.insert(it, item);
  }
  auto it = list.end();
  while (it != list.begin()) {
    auto prev = std::prev(it);
    if ((*prev)->order >= key || (*prev)->order >= 0) break;
    it = prev;
  }
  return list.insert(it, item);
}

// A bare entity: a point of reference to attach, move and turn other entities with.
class TPivot : public TEntity {
public:
  TPivot* CopyEntity(TEntity* parent) override;
  int FreeEntity() override;
  int Update() override;  // does nothing
  static TPivot* CreatePivot(TEntity* parent);

protected:
  ~TPivot() override = default;
};
