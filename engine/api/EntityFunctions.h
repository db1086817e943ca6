#pragma once

#include <string>

class TBrush;
class TEntity;
class TPivot;
class TTexture;

// Entities
//
// Every kind of entity (pivot, camera, light, mesh, sprite, bone) answers these functions, each
// dispatched on the entity's kind: FreeEntity on a camera runs the camera's version. Positions
// are in the public frame (x right, y up, z forward), angles in degrees; `global` 1 means world
// space, 0 the parent's. Commands return 0 whatever the operation returned; queries return its
// result. Functions given no entity do nothing and return 0 (none, "").

// Creating and freeing.

// A new pivot, an invisible entity that groups and moves others, under parent (may be none).
TPivot* CreatePivot(TEntity* parent);
// A copy of the entity and its descendants under parent; a mesh copy shares its surfaces. Collisions sweep a copy from where it is made.
TEntity* CopyEntity(TEntity* ent, TEntity* parent);
// Removes the entity and its descendants from the world and deletes them.
int FreeEntity(TEntity* ent);

// Moving, turning and scaling.

// Places the entity at (x, y, z).
int PositionEntity(TEntity* ent, float x, float y, float z, int global);
// Moves the entity by (x, y, z) along its own axes.
int MoveEntity(TEntity* ent, float x, float y, float z);
// Moves the entity by (x, y, z) along the world's (global 1) or the parent's axes.
int TranslateEntity(TEntity* ent, float x, float y, float z, int global);
// Sets the entity's scale.
int ScaleEntity(TEntity* ent, float x, float y, float z, int global);
// Sets the entity's orientation: positive pitch looks down, positive yaw turns left.
int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int global);
// Turns the entity by the given angles from its current orientation.
int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int global);
// Turns the entity so that its forward axis (+z) faces target, then sets its roll.
int PointEntity(TEntity* ent, TEntity* target, float roll);

// Blend modes, for EntityBlend and BrushBlend: how a surface meets what lies behind it, alpha
// blended, multiplied or added (the last two draw it as transparent). On an entity, BLEND_NONE
// leaves each surface its own.

inline constexpr int BLEND_NONE = 0;
inline constexpr int BLEND_ALPHA = 1;
inline constexpr int BLEND_MULTIPLY = 2;
inline constexpr int BLEND_ADD = 3;

// Effect bits, for EntityFX and BrushFX, or-ed together: full-bright (lit as by white ambient
// light), vertex colours, flat shading, no fog, both sides drawn, forced transparency.

inline constexpr int FX_FULL_BRIGHT = 1;
inline constexpr int FX_VERTEX_COLORS = 2;
inline constexpr int FX_FLAT_SHADED = 4;
inline constexpr int FX_NO_FOG = 8;
inline constexpr int FX_NO_CULLING = 16;
inline constexpr int FX_FORCE_ALPHA = 32;

// Appearance: everything but order and visibility writes into the entity's own brush.

// Sets the entity's colour, 0-255 a channel.
int EntityColor(TEntity* ent, float r, float g, float b);
// Sets the entity's alpha, 0 (invisible) to 1 (opaque).
int EntityAlpha(TEntity* ent, float a);
// Sets the entity's shininess, 0-1.
int EntityShininess(TEntity* ent, float s);
// Puts texture (at frame) in layer index 0-7 of the entity's brush; meant for meshes, other kinds
// take it into their own brush the same way.
int EntityTexture(TEntity* ent, TTexture* texture, int frame, int index);
// Sets the blend mode (BLEND_); a mesh passes it on to its surfaces.
int EntityBlend(TEntity* ent, int blend);
// Sets the effect bits (FX_, or-ed).
int EntityFX(TEntity* ent, int fx);
// Fades the entity out between near_distance and far_distance from the camera.
int EntityAutoFade(TEntity* ent, float near_distance, float far_distance);
// Copies the brush's values into the entity's brush; meant for meshes, other kinds take them the
// same way.
int PaintEntity(TEntity* ent, TBrush* brush);
// Sets the draw order: positive orders draw before the rest, highest first, negative ones after;
// cameras render in descending order.
int EntityOrder(TEntity* ent, int order);
// Shows the entity (its hidden ancestors still hide it).
int ShowEntity(TEntity* ent);
// Hides the entity and its descendants from rendering, picking and collisions.
int HideEntity(TEntity* ent);
// 1 if the entity or one of its ancestors is hidden, else 0.
int Hidden(TEntity* ent);
// Fixes the radius the camera culls the mesh by, instead of its bounds.
int MeshCullRadius(TEntity* ent, float radius);

// Hierarchy and names.

// Sets the entity's name.
int NameEntity(TEntity* ent, const std::string& name);
// The entity's name.
std::string EntityName(TEntity* ent);
// The entity's kind: "Pivot", "Camera", "Light", "Mesh", "Sprite", "Bone" and so on.
std::string EntityClass(TEntity* ent);
// Attaches the entity to parent (none detaches it); global 1 keeps its place in the world.
int EntityParent(TEntity* ent, TEntity* parent, int global);
// The entity's parent, none for a root.
TEntity* GetParent(TEntity* ent);
// The number of the entity's direct children.
int CountChildren(TEntity* ent);
// The n-th direct child, counting from 1; none past the last.
TEntity* GetChild(TEntity* ent, int n);
// The first descendant named name, depth first; none if there is none.
TEntity* FindChild(TEntity* ent, const std::string& name);
// start plus the number of all the entity's descendants.
int CountAllChildren(TEntity* ent, int start);
// The number-th descendant in depth-first order, counting from 1; none past the last.
TEntity* GetChildFromAll(TEntity* ent, int number);

// Position and orientation queries.

// The entity's x position.
float EntityX(TEntity* ent, int global);
// The entity's y position.
float EntityY(TEntity* ent, int global);
// The entity's z position.
float EntityZ(TEntity* ent, int global);
// The entity's pitch.
float EntityPitch(TEntity* ent, int global);
// The entity's yaw.
float EntityYaw(TEntity* ent, int global);
// The entity's roll.
float EntityRoll(TEntity* ent, int global);
// The entity's x scale.
float EntityScaleX(TEntity* ent, int global);
// The entity's y scale.
float EntityScaleY(TEntity* ent, int global);
// The entity's z scale.
float EntityScaleZ(TEntity* ent, int global);
// Element [i][j] of the entity's world matrix (internal frame, column-major).
float GetMatElement(TEntity* ent, int i, int j);
// The distance between the two entities' world positions.
float EntityDistance(TEntity* ent, TEntity* other);
// The square of EntityDistance, without the square root.
float EntityDistanceSquared(TEntity* ent, TEntity* other);
// The yaw that would face target.
float DeltaYaw(TEntity* ent, TEntity* target);
// The pitch that would face target.
float DeltaPitch(TEntity* ent, TEntity* target);

// Transforming between entities' spaces; the result is read with TFormedX, TFormedY, TFormedZ.

// Transforms a point from src's space to dest's (none is the world).
int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest);
// Transforms a direction from src's space to dest's, without translation.
int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest);
// Transforms a normal from src's space to dest's and normalises it.
int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest);
// The x of the last TFormPoint, TFormVector or TFormNormal.
float TFormedX();
// The y of the last transform.
float TFormedY();
// The z of the last transform.
float TFormedZ();
