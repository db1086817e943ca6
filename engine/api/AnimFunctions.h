#pragma once

#include <string>

class TEntity;

// Procedural access to animation playback and the world update: each function forwards to the
// operation of the same name. Commands return 0; queries return the operation's result.
// Functions given no entity do nothing and return 0.

// Playback of an entity's sequences.
int Animate(TEntity* ent, int mode, float speed, int seq, int trans);
int SetAnimTime(TEntity* ent, float time, int seq);
int ExtractAnimSeq(TEntity* ent, int first_frame, int last_frame, int seq);
// Raises B3dLoadError for a model file that cannot be used, like LoadAnimMesh.
int LoadAnimSeq(TEntity* ent, const std::string& file);
int AnimSeq(TEntity* ent);
int AnimLength(TEntity* ent);
float AnimTime(TEntity* ent);
int Animating(TEntity* ent);

// The world: one step of it (collisions, then animation at `speed` times its rate), and
// clearing it.
int UpdateWorld(float speed);
int ClearWorld(int entities, int brushes, int textures);
