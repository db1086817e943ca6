// Skinning throughput: TAnimation::VertexDeform of a model of 10,000 vertices and 30 bones with
// four weights a vertex, against a baseline that applies the same bone matrices to the same
// rest positions in one tight loop over flat arrays, measured in the same run. Also the first
// use in this process: loading the model and posing its first frame. Needs no display.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "platform/Clock.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

constexpr int RUNS = 9;
constexpr int PASSES = 100;  // skinning passes per run
constexpr int INFLUENCES = 4;

double MedianSeconds(const std::function<void()>& work) {
  return BenchTiming::MedianMs(RUNS, work) / 1000.0;
}

// The skinning data of one surface as flat arrays: rest positions, bone numbers (0-based) and
// weights, four per vertex, and one 4 x 4 matrix per bone.
struct FlatSkin {
  std::vector<float> rest, out;
  std::vector<int> bones;
  std::vector<float> weights;
  std::vector<float> matrices;
  size_t vertices = 0;

  FlatSkin(const TMesh& mesh) {
    const TSurface& surface = *mesh.surf_list->front();
    const TSurface& animated = *mesh.anim_surf_list.front();
    vertices = static_cast<size_t>(surface.no_verts);
    rest.assign(surface.vert_coords.begin(), surface.vert_coords.begin() + static_cast<long>(vertices * 3));
    out.assign(vertices * 3, 0.0f);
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
    for (const TBone* bone : mesh.bones) matrices.insert(matrices.end(), bone->tform_mat.Data(), bone->tform_mat.Data() + 16);
  }

  void Skin() {
    for (size_t v = 0; v < vertices; ++v) {
      const float x = rest[v * 3], y = rest[v * 3 + 1], z = rest[v * 3 + 2];
      float sum[3] = {0.0f, 0.0f, 0.0f};
      for (int k = 0; k < INFLUENCES; ++k) {
        const float* m = &matrices[static_cast<size_t>(bones[v * INFLUENCES + k]) * 16];
        const float w = weights[v * INFLUENCES + k];
        for (int c = 0; c < 3; ++c) sum[c] += w * (x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c]);
      }
      out[v * 3] = sum[0];
      out[v * 3 + 1] = sum[1];
      out[v * 3 + 2] = sum[2];
    }
  }
};

}  // namespace

int main() {
  const std::vector<uint8_t> file = DemoModels::Tentacle(250, 40, 30).Write();

  // First use: the load and the first pose, in a process that has done neither before.
  const double first_start = Clock::Seconds();
  BinaryStream stream(ByteBlock::CopyOf(file.data(), file.size()));
  TMesh* mesh = TModel::LoadAnimB3D(stream, "tentacle.b3d", nullptr);
  TAnimation::AnimateMesh(mesh, 7.5f, 0, 30);
  const double first_use = Clock::Seconds() - first_start;

  FlatSkin flat(*mesh);
  const double vertices = static_cast<double>(flat.vertices) * PASSES;
  const double engine = MedianSeconds([&] {
    for (int pass = 0; pass < PASSES; ++pass) TAnimation::VertexDeform(mesh);
  });
  const double baseline = MedianSeconds([&] {
    for (int pass = 0; pass < PASSES; ++pass) flat.Skin();
  });
  const double posed = MedianSeconds([&] {
    for (int pass = 0; pass < PASSES; ++pass) TAnimation::AnimateMesh(mesh, 7.5f + pass * 0.1f, 0, 30);
  });

  // Both must have computed the same positions, or the comparison means nothing.
  TAnimation::AnimateMesh(mesh, 7.5f, 0, 30);
  flat.Skin();
  const auto& deformed = mesh->anim_surf_list.front()->vert_coords;
  float largest_difference = 0.0f;
  for (size_t i = 0; i < flat.out.size(); ++i) largest_difference = std::max(largest_difference, std::fabs(flat.out[i] - deformed[i]));

  std::printf("Skinning %zu vertices, %zu bones, %d weights a vertex; median of %d runs of %d passes\n",
              flat.vertices, mesh->bones.size(), INFLUENCES, RUNS, PASSES);
  std::printf("  %-34s %14s\n", "", "vertices/s");
  std::printf("  %-34s %14.0f\n", "engine VertexDeform", vertices / engine);
  std::printf("  %-34s %14.0f\n", "baseline flat arrays", vertices / baseline);
  std::printf("  %-34s %14.0f\n", "engine AnimateMesh (pose + skin)", vertices / posed);
  std::printf("  ratio engine / baseline time: %.2f (target: at most 1.5)\n", engine / baseline);
  std::printf("  largest difference between the two: %g\n", static_cast<double>(largest_difference));
  std::printf("First use: load the %zu-byte model and pose it once: %.1f ms\n", file.size(), first_use * 1000.0);
  return largest_difference < 1e-4f ? 0 : 1;
}
