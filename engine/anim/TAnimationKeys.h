#pragma once

#include <vector>

// The key frames of one bone, one entry per frame number 0..frames in every array. A frame whose
// flags are 0 holds no key; playback interpolates between the nearest frames that do.
//
// Positions are stored with z negated and rotations in the matrix convention (the file's
// (w, x, y, z) as (-w, x, y, -z)), ready for TQuaternion::QuatToMat. Scale keys are kept but
// playback does not use them.
//
// Tables may be shorter than a mesh's frame range (a bone that a later sequence file did not
// name keeps its old table): readers treat frames past the end as frames without a key.
class TAnimationKeys {
public:
  static constexpr int POSITION = 1;
  static constexpr int SCALE = 2;
  static constexpr int ROTATION = 4;

  int frames = 0;  // highest frame number
  std::vector<int> flags = std::vector<int>(1, 0);
  std::vector<float> px = std::vector<float>(1, 0.0f);
  std::vector<float> py = std::vector<float>(1, 0.0f);
  std::vector<float> pz = std::vector<float>(1, 0.0f);
  std::vector<float> sx = std::vector<float>(1, 0.0f);
  std::vector<float> sy = std::vector<float>(1, 0.0f);
  std::vector<float> sz = std::vector<float>(1, 0.0f);
  std::vector<float> qw = std::vector<float>(1, 0.0f);
  std::vector<float> qx = std::vector<float>(1, 0.0f);
  std::vector<float> qy = std::vector<float>(1, 0.0f);
  std::vector<float> qz = std::vector<float>(1, 0.0f);

  TAnimationKeys() = default;
  // Keys for frames 0..frame_count, none of them set yet.
  explicit TAnimationKeys(int frame_count);

  TAnimationKeys* Copy() const;

  // Resizes every table to `entries` frames; new frames hold no key.
  void Resize(int entries);
  // Appends every frame of `more` behind the frames held now.
  void Append(const TAnimationKeys& more);
  // Number of frames the tables hold (frames + 1 unless they were cut short).
  int Entries() const;
};
