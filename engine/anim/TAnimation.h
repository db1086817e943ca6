#pragma once

class TEntity;
class TMesh;

// Skeletal playback: poses the bones of a skinned mesh from their key frames and deforms the
// mesh's animated surfaces to follow them. Never instantiated: everything here is type-level.
//
// Frames are float frame numbers within a sequence's range [first, last]. A bone interpolates
// between the nearest keys around the frame, searching round the range when a side has none,
// and keeps its rest pose for a component without any key in the range. Key tables shorter
// than the range count as frames without keys.
class TAnimation {
public:
  // Poses every bone of the mesh at `time` (clamped to [first, last]) and skins. Does nothing
  // unless `entity` is a mesh with animation.
  static int AnimateMesh(TEntity* entity, float time, int first, int last);
  // One step of a transition: moves every bone `blend` (0-1) of the way from the pose it had
  // when the transition began towards the first keys of [first, last], then skins.
  static int AnimateMesh2(TEntity* entity, float blend, int first, int last);
  // Recomputes the deformed positions of the animated surfaces from the rest positions and
  // the bones' skinning matrices. Vertices without a bone keep their deformed position.
  static int VertexDeform(TMesh* mesh);
  // Rescales each vertex's weights to sum to 1 when they are off by more than 0.01.
  static int NormaliseWeights(TMesh* mesh);

  // Whether `seq` names a sequence of the entity that both its frame tables hold. Sequence
  // numbers come from callers; everything that reads the tables by one asks this first.
  static bool SequenceExists(const TEntity& ent, int seq);
};
