#pragma once

#include <string>
#include <vector>

class TMesh;

// What a loaded model holds, counted over its whole hierarchy: the numbers the model viewer
// prints with --info and shows over the picture.
struct ModelStats {
  std::string file;    // the file name without its folder
  int meshes = 0;      // mesh entities with at least one surface
  int surfaces = 0;
  int vertices = 0;
  int triangles = 0;
  int bones = 0;
  int frames = 0;      // the last frame of the animation (0 without one)
  int sequences = 0;   // sequences besides sequence 0, the whole animation

  // Counts the model below and including `root`, loaded from `path`.
  static ModelStats Of(const std::string& path, TMesh& root);
  // The --info report, one line each.
  std::vector<std::string> Lines() const;
};
