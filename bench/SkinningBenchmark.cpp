// Skinning throughput: TAnimation::VertexDeform of two models with four weights a vertex, a
// tube of 10,000 vertices and 30 bones and a grid of 60,000 vertices and 32 bones, against a
// baseline that applies the same bone matrices to the same rest positions and normals in one
// tight loop over flat arrays (a linear blend, normals renormalised), measured in the same run.
// Also the first use of each model: loading it and posing its first frame, the first of them in
// a process that has done neither before.
//
// Then posing side by side with a peer engine (IrrlichtSkinning, built where Debian's
// libirrlicht-dev is installed): a game's small character (minetest-data's character.b3d, 168
// vertices, 6 bones) and the 60,000-vertex grid, each pose the bones animated at a frame 0.37
// frames after the last one's (a 60 Hz game playing a 22 fps animation) and the vertices and
// normals skinned (the peer's software skinning with its normals updated). The two take turns,
// a process of the peer after each round of the engine, and the ratio is the median of the
// rounds' ratios (targets: the character at most the peer's time, the grid at most 0.8 of it).
// Needs no display.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "platform/Clock.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

constexpr int RUNS = 15;
constexpr int INFLUENCES = 4;
constexpr int FRAMES = 30;
constexpr int VERTICES_PER_RUN = 1000000;  // each run skins about this many vertices

double MedianSeconds(const std::function<void()>& work) {
  return BenchTiming::MedianMs(RUNS, work) / 1000.0;
}

// The skinning data of one surface as flat arrays: rest positions and normals, bone numbers
// (0-based) and weights interleaved four per vertex, and one 4 x 4 matrix per bone.
struct FlatSkin {
  std::vector<float> rest, rest_normals, out, out_normals;
  std::vector<int> bones;
  std::vector<float> weights;
  std::vector<float> matrices;
  size_t vertices = 0;

  explicit FlatSkin(const TMesh& mesh) {
    const TSurface& surface = *mesh.surf_list->front();
    const TSurface& animated = *mesh.anim_surf_list.front();
    vertices = static_cast<size_t>(surface.no_verts);
    const auto values = static_cast<long>(vertices * 3);
    rest.assign(surface.vert_coords.begin(), surface.vert_coords.begin() + values);
    rest_normals.assign(surface.vert_norm.begin(), surface.vert_norm.begin() + values);
    out.assign(vertices * 3, 0.0f);
    out_normals.assign(vertices * 3, 0.0f);
    const std::vector<int>* numbers[] = {&animated.vert_bone1_no, &animated.vert_bone2_no,
                                         &animated.vert_bone3_no, &animated.vert_bone4_no};
    const std::vector<float>* amounts[] = {&animated.vert_weight1, &animated.vert_weight2,
                                           &animated.vert_weight3, &animated.vert_weight4};
    for (size_t v = 0; v < vertices; ++v) {
      for (int k = 0; k < INFLUENCES; ++k) {
        bones.push_back(std::max((*numbers[k])[v] - 1, 0));
        weights.push_back((*amounts[k])[v]);
      }
    }
    for (const TBone* bone : mesh.bones) {
      matrices.insert(matrices.end(), bone->tform_mat.Data(), bone->tform_mat.Data() + 16);
    }
  }

  void Skin() {
    for (size_t v = 0; v < vertices; ++v) {
      const float* p = &rest[v * 3];
      const float* n = &rest_normals[v * 3];
      float sum[3] = {0.0f, 0.0f, 0.0f}, normal[3] = {0.0f, 0.0f, 0.0f};
      for (int k = 0; k < INFLUENCES; ++k) {
        const float* m = &matrices[static_cast<size_t>(bones[v * INFLUENCES + k]) * 16];
        const float w = weights[v * INFLUENCES + k];
        for (int c = 0; c < 3; ++c) {
          sum[c] += w * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
          normal[c] += w * (n[0] * m[c] + n[1] * m[4 + c] + n[2] * m[8 + c]);
        }
      }
      const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
      const float scale = length > 0.0f ? 1.0f / length : 0.0f;
      for (int c = 0; c < 3; ++c) {
        out[v * 3 + c] = sum[c];
        out_normals[v * 3 + c] = normal[c] * scale;
      }
    }
  }
};

// The largest difference between the baseline's values and the engine's first as many.
template <typename EngineArray>
float LargestDifference(const std::vector<float>& baseline, const EngineArray& engine) {
  if (engine.size() < baseline.size()) return INFINITY;
  float largest = 0.0f;
  for (size_t i = 0; i < baseline.size(); ++i) largest = std::max(largest, std::fabs(baseline[i] - engine[i]));
  return largest;
}

// Times both ways of skinning `name` and prints a table; returns false when they disagree.
bool Measure(const std::string& name, const B3dWriter& model) {
  const std::vector<uint8_t> file = model.Write();

  const double first_start = Clock::Seconds();
  BinaryStream stream(ByteBlock::CopyOf(file.data(), file.size()));
  TMesh* mesh = TModel::LoadAnimB3D(stream, name, nullptr);
  TAnimation::AnimateMesh(mesh, 7.5f, 0, FRAMES);
  const double first_use = Clock::Seconds() - first_start;

  FlatSkin flat(*mesh);
  const int passes = std::max(1, VERTICES_PER_RUN / static_cast<int>(flat.vertices));
  const double vertices = static_cast<double>(flat.vertices) * passes;
  // In pairs, one right after the other, so that a change in the machine's load falls on both
  // alike; the ratio is the median of the pairs' ratios.
  std::vector<double> engine_ms, baseline_ms, ratios;
  for (int run = 0; run < RUNS; ++run) {
    engine_ms.push_back(BenchTiming::Ms([&] {
      for (int pass = 0; pass < passes; ++pass) TAnimation::VertexDeform(mesh);
    }));
    baseline_ms.push_back(BenchTiming::Ms([&] {
      for (int pass = 0; pass < passes; ++pass) flat.Skin();
    }));
    ratios.push_back(engine_ms.back() / baseline_ms.back());
  }
  const double engine = BenchTiming::Median(engine_ms) / 1000.0;
  const double baseline = BenchTiming::Median(baseline_ms) / 1000.0;
  const double posed = MedianSeconds([&] {
    for (int pass = 0; pass < passes; ++pass) TAnimation::AnimateMesh(mesh, 7.5f + static_cast<float>(pass) * 0.1f, 0, FRAMES);
  });

  // Both must have computed the same positions and normals, or the comparison means nothing.
  TAnimation::AnimateMesh(mesh, 7.5f, 0, FRAMES);
  flat.Skin();
  const TSurface& deformed = *mesh->anim_surf_list.front();
  const float position_difference = LargestDifference(flat.out, deformed.vert_coords);
  const float normal_difference = LargestDifference(flat.out_normals, deformed.vert_norm);

  std::printf("%s: %zu vertices, %zu bones, %d weights a vertex; median of %d runs of %d passes\n",
              name.c_str(), flat.vertices, mesh->bones.size(), INFLUENCES, RUNS, passes);
  std::printf("  %-40s %14s %10s\n", "", "vertices/s", "ms a pass");
  auto row = [&](const char* what, double seconds) {
    std::printf("  %-40s %14.0f %10.3f\n", what, vertices / seconds, seconds * 1000.0 / passes);
  };
  row("engine VertexDeform", engine);
  row("baseline flat arrays", baseline);
  row("engine AnimateMesh (pose + skin)", posed);
  std::printf("  ratio engine / baseline time: %.2f, median of the runs' ratios (target: at most 1.2)\n",
              BenchTiming::Median(ratios));
  std::printf("  largest difference: positions %g, normals %g\n", static_cast<double>(position_difference),
              static_cast<double>(normal_difference));
  std::printf("  first use: load the %zu-byte model and pose it once: %.1f ms\n", file.size(), first_use * 1000.0);
  FreeEntity(mesh);
  return position_difference < 1e-4f && normal_difference < 1e-4f;
}

// --- posing beside the peer ---

namespace fs = std::filesystem;

constexpr int ROUNDS = 7;
constexpr int BATCHES = 5;
constexpr int VERTICES_PER_BATCH = 200000;  // a batch poses about this many vertices
constexpr float FRAME_STEP = 0.37f;

// The first file of that name under the game data, or none.
fs::path GameModel(const std::string& name) {
  std::error_code error;
  for (fs::recursive_directory_iterator it("/usr/share/games/minetest", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename() == name) return it->path();
  }
  return {};
}

// The median microseconds of a pose over BATCHES batches of `poses` poses, each at a frame
// FRAME_STEP after the last through sequence 0.
double EngineMicrosecondsAPose(TMesh* mesh, int poses) {
  const int first = mesh->anim_seqs_first[0], last = mesh->anim_seqs_last[0];
  const float length = static_cast<float>(std::max(last - first, 1));
  float frame = 0.0f;
  std::vector<double> times;
  for (int batch = 0; batch < BATCHES; ++batch) {
    times.push_back(BenchTiming::Ms([&] {
      for (int pose = 0; pose < poses; ++pose) {
        frame = std::fmod(frame + FRAME_STEP, length);
        TAnimation::AnimateMesh(mesh, static_cast<float>(first) + frame, first, last);
      }
    }) * 1000.0 / poses);
  }
  return BenchTiming::Median(times);
}

// The peer's median microseconds of a pose of `model`, from a process of its own; negative when
// it could not pose it.
double PeerMicrosecondsAPose(const fs::path& model, int poses) {
#ifdef IRRLICHT_SKINNING_PATH
  const std::string command = std::string("'") + IRRLICHT_SKINNING_PATH + "' " + std::to_string(BATCHES) + " " +
                              std::to_string(poses) + " '" + model.string() + "'";
  std::FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return -1.0;
  // The library prints a greeting first; the figure is on the line that starts with "Pose".
  double microseconds = -1.0;
  char line[4096];
  while (std::fgets(line, sizeof line, output) != nullptr) std::sscanf(line, "Pose %lf", &microseconds);
  return pclose(output) == 0 ? microseconds : -1.0;
#else
  (void)model;
  (void)poses;
  return -1.0;
#endif
}

// Poses `model` in turns with the peer and prints a row; false when the peer could not pose it.
bool ComparePoses(const std::string& what, const fs::path& model, double target) {
  TMesh* mesh = LoadAnimMesh(model.string(), nullptr);
  const int vertices = mesh->CountVertices();
  const int poses = std::max(1, VERTICES_PER_BATCH / std::max(vertices, 1));
  std::vector<double> engine, peer, ratios;
  for (int round = 0; round < ROUNDS; ++round) {
    engine.push_back(EngineMicrosecondsAPose(mesh, poses));
    peer.push_back(PeerMicrosecondsAPose(model, poses));
    if (peer.back() <= 0.0) break;
    ratios.push_back(engine.back() / peer.back());
  }
  const bool measured = ratios.size() == ROUNDS;
  std::printf("  %-34s %8d %6zu %12.2f %12.2f %8.2f %8.2f\n", what.c_str(), vertices, mesh->bones.size(),
              BenchTiming::Median(engine), measured ? BenchTiming::Median(peer) : 0.0,
              measured ? BenchTiming::Median(ratios) : 0.0, target);
  FreeEntity(mesh);
  return measured;
}

// The character and the grid (written to a file the peer can read too) side by side with the
// peer; false when either could not be measured.
bool CompareWithPeer() {
  std::printf("\nPosing beside the peer engine: us a pose (bones and skin), median of %d rounds taking turns\n",
              ROUNDS);
#ifndef IRRLICHT_SKINNING_PATH
  std::printf("  skipped: the peer (libirrlicht-dev) was not installed when this was built\n");
  return true;
#else
  const fs::path character = GameModel("character.b3d");
  const fs::path grid = fs::temp_directory_path() / ("skinning-grid-" + std::to_string(getpid()) + ".b3d");
  const std::vector<uint8_t> bytes = DemoModels::Grid(300, 200, 32).Write();
  std::ofstream(grid, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  std::printf("  %-34s %8s %6s %12s %12s %8s %8s\n", "model", "vertices", "bones", "engine us", "peer us", "ratio",
              "target");
  bool measured = true;
  if (character.empty()) {
    std::printf("  character.b3d: skipped, minetest-data is not installed (scripts/deps)\n");
  } else {
    measured = ComparePoses("character.b3d (minetest-data)", character, 1.0);
  }
  measured = ComparePoses("grid.b3d (generated)", grid, 0.8) && measured;
  fs::remove(grid);
  return measured;
#endif
}

}  // namespace

int main() {
  bool agree = Measure("tentacle.b3d", DemoModels::Tentacle(250, 40, 30));
  agree = Measure("grid.b3d", DemoModels::Grid(300, 200, 32)) && agree;
  const bool compared = CompareWithPeer();
  return agree && compared ? 0 : 1;
}
