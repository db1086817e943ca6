#pragma once

#include <string>

class TEntity;

// Animation
//
// Playback of an animated model's sequences (a model from LoadAnimMesh) and the world update.
// Sequence 0 is the whole animation the model was loaded with; frames count from its start.
// Commands return 0; queries return the operation's result. Functions given no entity do
// nothing and return 0.

// Sequences and playback.

// Plays sequence seq from its first frame: mode 0 poses once, 1 loops, 2 goes back and forth, 3
// plays once; speed frames an update (negative plays backwards, from the last frame); trans
// updates of blending from the current pose (0 or 1 jumps).
int Animate(TEntity* ent, int mode, float speed, int seq, int trans);
// Poses the entity at frame time of sequence seq.
int SetAnimTime(TEntity* ent, float time, int seq);
// Makes frames first_frame to last_frame of sequence seq a new sequence; returns its number, 0
// when seq does not exist or last_frame lies before first_frame.
int ExtractAnimSeq(TEntity* ent, int first_frame, int last_frame, int seq);
// Appends the animation of another model file as a new sequence; returns its number, 0 when it
// cannot. Raises B3dLoadError for a model file that cannot be used, like LoadAnimMesh.
int LoadAnimSeq(TEntity* ent, const std::string& file);
// The sequence being played.
int AnimSeq(TEntity* ent);
// The number of frames of the sequence being played.
int AnimLength(TEntity* ent);
// The current frame within the sequence being played (0 while blending into it).
float AnimTime(TEntity* ent);
// 1 while the entity plays or blends an animation, else 0.
int Animating(TEntity* ent);

// The world.

// One step of the world: collisions, then animation at speed times its rate (a speed that is not
// a finite number moves no animation on).
int UpdateWorld(float speed);
// Frees every entity with the collision rules and pickable list (entities non-zero) and every
// registered texture (textures non-zero); brushes go with their holders.
int ClearWorld(int entities, int brushes, int textures);
