#pragma once

#include <string>

class TBrush;
class TEntity;
class TPivot;
class TTexture;

// Procedural access to entities: each function forwards to the entity operation of the same name,
// dispatched on the entity's kind. Commands return 0 whatever the operation returned; queries
// return its result. Functions given no entity do nothing and return 0 (or none).

// Commands.
int EntityAlpha(TEntity* ent, float a);
int EntityAutoFade(TEntity* ent, float near_distance, float far_distance);
int EntityBlend(TEntity* ent, int blend);
int EntityColor(TEntity* ent, float r, float g, float b);
int EntityFX(TEntity* ent, int fx);
int EntityOrder(TEntity* ent, int order);
int EntityParent(TEntity* ent, TEntity* parent, int global);
int EntityShininess(TEntity* ent, float s);
// Meant for meshes; any other kind of entity takes the texture into its own brush the same way.
int EntityTexture(TEntity* ent, TTexture* texture, int frame, int index);
// Removes the entity and its descendants from the world and deletes them.
int FreeEntity(TEntity* ent);
int HideEntity(TEntity* ent);
int MeshCullRadius(TEntity* ent, float radius);
int MoveEntity(TEntity* ent, float x, float y, float z);
int NameEntity(TEntity* ent, const std::string& name);
// Meant for meshes; any other kind of entity takes the brush's values the same way.
int PaintEntity(TEntity* ent, TBrush* brush);
int PointEntity(TEntity* ent, TEntity* target, float roll);
int PositionEntity(TEntity* ent, float x, float y, float z, int global);
int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int global);
int ScaleEntity(TEntity* ent, float x, float y, float z, int global);
int ShowEntity(TEntity* ent);
int TranslateEntity(TEntity* ent, float x, float y, float z, int global);
int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int global);

// Queries.
TEntity* CopyEntity(TEntity* ent, TEntity* parent);
int CountChildren(TEntity* ent);
float DeltaPitch(TEntity* ent, TEntity* target);
float DeltaYaw(TEntity* ent, TEntity* target);
std::string EntityClass(TEntity* ent);
float EntityDistance(TEntity* ent, TEntity* other);
std::string EntityName(TEntity* ent);
float EntityPitch(TEntity* ent, int global);
float EntityRoll(TEntity* ent, int global);
float EntityScaleX(TEntity* ent, int global);
float EntityScaleY(TEntity* ent, int global);
float EntityScaleZ(TEntity* ent, int global);
float EntityX(TEntity* ent, int global);
float EntityY(TEntity* ent, int global);
float EntityYaw(TEntity* ent, int global);
float EntityZ(TEntity* ent, int global);
TEntity* FindChild(TEntity* ent, const std::string& name);
TEntity* GetChild(TEntity* ent, int n);
float GetMatElement(TEntity* ent, int i, int j);
TEntity* GetParent(TEntity* ent);

// Type-level operations.
TPivot* CreatePivot(TEntity* parent);
int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest);
int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest);
int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest);
float TFormedX();
float TFormedY();
float TFormedZ();
