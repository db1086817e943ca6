/*
 * Counts a model's meshes, surfaces, vertices, triangles, bones, last frame and sequences by
 * walking its entity tree depth first, then formats the counts as padded report lines. Of names
 * the file and starts the walk at the root; Lines reads the filled fields.
 */
#include "app/model/ModelStats.h"

#include <algorithm>
#include <filesystem>

#include "engine/api/tarvik.h"

namespace {

void Count(TEntity& entity, ModelStats& stats) {
  if (auto* mesh = dynamic_cast<TMesh*>(&entity)) {
    // A mesh counts only when it has surfaces, but its surfaces, vertices and triangles are added
    // either way.
    if (CountSurfaces(mesh) > 0) ++stats.meshes;
    stats.surfaces += CountSurfaces(mesh);
    stats.vertices += CountVertices(mesh);
    stats.triangles += CountTriangles(mesh);
    if (mesh->anim != 0) {
      // Over all animated meshes, frames keeps the largest last frame of sequence 0 and sequences
      // keeps the largest sequence count.
      stats.frames = std::max(stats.frames, mesh->anim_seqs_last[0]);
      stats.sequences = std::max(stats.sequences, mesh->no_seqs);
    }
  }
  if (EntityClass(&entity) == "Bone") ++stats.bones;
  // Children are numbered from 1 up to and including the count.
  for (int child = 1; child <= CountChildren(&entity); ++child) Count(*GetChild(&entity, child), stats);
}

std::string Line(const std::string& label, int value) {
  std::string line = label + ":";
  const std::string number = std::to_string(value);
  // Pads so the line reaches 16 characters: "Meshes:" (7) and "12" (2) get 7 spaces.
  line.append(std::max<size_t>(1, 16 - line.size() - number.size()), ' ');
  return line + number;
}

}  // namespace

ModelStats ModelStats::Of(const std::string& path, TMesh& root) {
  ModelStats stats;
  stats.file = std::filesystem::path(path).filename().string();
  Count(root, stats);
  return stats;
}

std::vector<std::string> ModelStats::Lines() const {
  std::vector<std::string> lines = {file,
                                    Line("Meshes", meshes),
                                    Line("Surfaces", surfaces),
                                    Line("Vertices", vertices),
                                    Line("Triangles", triangles),
                                    Line("Bones", bones),
                                    Line("Frames", frames)};
  // Adds one to count sequence 0 as well; the line is left out when the model has only sequence 0.
  if (sequences > 0) lines.push_back(Line("Sequences", sequences + 1));
  return lines;
}
