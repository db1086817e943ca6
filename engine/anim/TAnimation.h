#pragma once

class TEntity;
class TMesh;

// Skeletal playback: poses the bones of a skinned mesh from their key frames and deforms the
// mesh's animated surfaces to follow them. Never instantiated: everything here is type-level.
//
// Frames are float frame numbers within a sequence's range [first, last]. A bone interpolates
// between the nearest keys around the frame; before the range's first key and after its last it
// holds that key, and for a component without any key in the range it keeps its rest pose. Key
// tables shorter than the range count as frames without keys.
//
// Skinning blends each vertex's position and normal linearly over up to four bones and
// renormalises the normal; the renderer lights the skinned normals.
class TAnimation {
public:
  // Poses every bone of the mesh at `time` (clamped to [first, last]) and skins. Does nothing
  // unless `entity` is a mesh with animation.
  static int AnimateMesh(TEntity* entity, float time, int first, int last);
  // One step of a transition: moves every bone `blend` (0-1) of the way from the pose it had
  // when the transition began towards the first keys of [first, last], then skins.
  static int AnimateMesh2(TEntity* entity, float blend, int first, int last);
  // Recomputes the deformed positions and normals of the animated surfaces from the rest ones
  // and the bones' skinning matrices. Vertices without a bone keep their deformed values; an
  // influence whose bone number names no bone (the slot of a freed bone) holds its rest pose.
  static int VertexDeform(TMesh* mesh);
  // Rescales each vertex's weights to sum to 1 when they are off by more than 0.01.
  static int NormaliseWeights(TMesh* mesh);

  // `time` moved by whole lengths of [first, last] into it (last itself stays); first for a
  // sequence of no length or a time that is not a finite number.
  static float WrapFrame(float time, int first, int last);
  // The frame playback of [first, last] starts from: the first, or the last when the entity
  // plays backwards (a negative speed).
  static float StartFrame(const TEntity& ent, int first, int last);

  // Whether `seq` names a sequence of the entity that both its frame tables hold. Sequence
  // numbers come from callers; everything that reads the tables by one asks this first.
  static bool SequenceExists(const TEntity& ent, int seq);
};
