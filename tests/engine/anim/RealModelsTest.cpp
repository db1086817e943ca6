// The models a game ships, as its exporters wrote them (Debian's minetest-data, installed by
// scripts/deps): every one loads both ways and plays through all its frames, and the character's
// skinned vertices match a reference computed here from the file's own keys and weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tests/engine/anim/AnimTestSupport.h"

namespace {

namespace fs = std::filesystem;

const fs::path GAME_DATA = "/usr/share/games/minetest";

// Every .b3d file under the game data, in name order.
std::vector<fs::path> ShippedModels() {
  std::vector<fs::path> models;
  std::error_code error;
  for (fs::recursive_directory_iterator it(GAME_DATA, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".b3d") models.push_back(it->path());
  }
  std::sort(models.begin(), models.end());
  return models;
}

fs::path ShippedModel(const std::string& name) {
  for (const fs::path& model : ShippedModels()) {
    if (model.filename() == name) return model;
  }
  return {};
}

#define SKIP_WITHOUT_GAME_DATA(models)                                                            \
  if ((models).empty()) GTEST_SKIP() << "no .b3d file under " << GAME_DATA << ": install minetest-data (scripts/deps)"

struct Box {
  float min[3] = {1e30f, 1e30f, 1e30f};
  float max[3] = {-1e30f, -1e30f, -1e30f};
  float Size(int axis) const { return max[axis] - min[axis]; }
  float Diagonal() const { return std::sqrt(Size(0) * Size(0) + Size(1) * Size(1) + Size(2) * Size(2)); }
  void Add(const float* p) {
    for (int k = 0; k < 3; ++k) {
      min[k] = std::min(min[k], p[k]);
      max[k] = std::max(max[k], p[k]);
    }
  }
};

// The bounds of the vertices of every surface in `surfaces` (stored frame), and whether every
// coordinate is a finite number.
template <typename Surfaces>
Box Bounds(const Surfaces& surfaces, bool& finite) {
  Box box;
  for (const TSurface* surface : surfaces) {
    for (int vid = 0; vid < surface->no_verts; ++vid) {
      const float* p = &surface->vert_coords[static_cast<size_t>(vid) * 3];
      finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
      box.Add(p);
    }
  }
  return box;
}

class RealModelsTest : public AnimTest {};

TEST_F(RealModelsTest, EveryShippedModelLoadsBothWaysAndPlaysEveryFrame) {
  const std::vector<fs::path> models = ShippedModels();
  SKIP_WITHOUT_GAME_DATA(models);
  for (const fs::path& path : models) {
    SCOPED_TRACE(path.string());
    TMesh* baked = LoadMesh(path.string(), nullptr);
    ASSERT_NE(baked, nullptr);
    EXPECT_GT(baked->CountTriangles(), 0);
    TMesh* mesh = LoadAnimMesh(path.string(), nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountTriangles(), baked->CountTriangles());
    if (mesh->anim == 0) continue;

    bool finite = true;
    const Box rest = Bounds(*mesh->surf_list, finite);
    ASSERT_GT(rest.Diagonal(), 0.0f);
    // Every frame and the half-way points between them, through the wrap back to the start.
    for (float frame = 0.0f; frame <= static_cast<float>(AnimLength(mesh)); frame += 0.5f) {
      SetAnimTime(mesh, frame, 0);
      const Box posed = Bounds(mesh->anim_surf_list, finite);
      ASSERT_TRUE(finite) << "frame " << frame;
      EXPECT_LT(posed.Diagonal(), 2.0f * rest.Diagonal()) << "frame " << frame;
      EXPECT_GT(posed.Diagonal(), 0.5f * rest.Diagonal()) << "frame " << frame;
    }
    Animate(mesh, 1, 1.0f, 0, 0);
    for (int update = 0; update < 2 * AnimLength(mesh) + 3; ++update) UpdateWorld(1);
    EXPECT_GE(AnimTime(mesh), 0.0f);
    EXPECT_LE(AnimTime(mesh), static_cast<float>(AnimLength(mesh)));
  }
}

// The ANIM chunk of these files counts one frame fewer than the keys run to, since the exporter
// numbers frames from 1: every keyed frame belongs to the animation.
TEST_F(RealModelsTest, AnimationSpansEveryKeyedFrame) {
  const fs::path character = ShippedModel("character.b3d");
  const fs::path cart = ShippedModel("carts_cart.b3d");
  SKIP_WITHOUT_GAME_DATA(character.empty() || cart.empty() ? std::string() : character.string());
  TMesh* player = LoadAnimMesh(character.string(), nullptr);
  EXPECT_EQ(AnimLength(player), 221);  // ANIM says 220, keys run from 1 to 221
  ASSERT_EQ(player->bones.size(), 6u);
  for (const TBone* bone : player->bones) EXPECT_EQ(bone->keys->flags[221], 7) << bone->name;
  TMesh* mine_cart = LoadAnimMesh(cart.string(), nullptr);
  EXPECT_EQ(AnimLength(mine_cart), 4);  // ANIM says 3, keys 1 to 4
}

// The character as the file describes it, read and skinned here without the engine: its
// vertices, and per bone the rest transform, the parent, the weights and the keys.
class CharacterReference {
public:
  explicit CharacterReference(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Chunks(12, bytes_.size(), Pose{}, -1);  // after the BB3D header and version
  }

  int Vertices() const { return static_cast<int>(vertices_.size()); }

  // Vertex `vid` skinned at a key frame: the sum over its (at most four strongest) bones of
  // weight * posed * rest^-1 * vertex.
  std::array<double, 3> Skinned(int vid, int frame) const {
    std::vector<std::pair<double, size_t>> influences;
    for (size_t b = 0; b < bones_.size(); ++b) {
      const auto found = bones_[b].weights.find(vid);
      if (found != bones_[b].weights.end() && found->second > 0.0) influences.push_back({found->second, b});
    }
    std::sort(influences.rbegin(), influences.rend());
    influences.resize(std::min<size_t>(influences.size(), 4));
    std::array<double, 3> sum{};
    for (const auto& [weight, b] : influences) {
      const Matrix skin = Multiply(Global(b, frame), Inverse(Global(b, -1)));
      const std::array<double, 3> p = Apply(skin, vertices_[static_cast<size_t>(vid)]);
      for (int k = 0; k < 3; ++k) sum[static_cast<size_t>(k)] += weight * p[static_cast<size_t>(k)];
    }
    return sum;
  }

private:
  // Rows of a rigid 3 x 4 transform: x' = m[0][0] x + m[0][1] y + m[0][2] z + m[0][3], ...
  using Matrix = std::array<std::array<double, 4>, 3>;

  struct Pose {
    std::array<double, 3> position{};
    std::array<double, 4> rotation{1, 0, 0, 0};  // w, x, y, z
  };
  struct Bone {
    int parent = -1;
    Pose rest;
    std::map<int, double> weights;
    std::map<int, Pose> keys;
  };

  int32_t Int(size_t at) const {
    int32_t v;
    std::memcpy(&v, &bytes_[at], 4);
    return v;
  }
  double Float(size_t at) const {
    float v;
    std::memcpy(&v, &bytes_[at], 4);
    return v;
  }

  // The chunks from `at` to `end` inside a node with the transform `pose`, whose nearest bone
  // above is `parent` (-1: none). A BONE chunk makes the node a bone: its keys and its child
  // nodes follow it.
  void Chunks(size_t at, size_t end, const Pose& pose, int parent) {
    int own = -1;
    while (at + 8 <= end) {
      const std::string tag(reinterpret_cast<const char*>(&bytes_[at]), 4);
      const size_t body = at + 8, next = body + static_cast<size_t>(Int(at + 4));
      if (tag == "NODE") {
        size_t p = body;
        while (bytes_[p] != 0) ++p;
        ++p;
        Pose child;
        child.position = {Float(p), Float(p + 4), Float(p + 8)};
        child.rotation = {Float(p + 24), Float(p + 28), Float(p + 32), Float(p + 36)};
        Chunks(p + 40, next, child, own >= 0 ? own : parent);
      } else if (tag == "MESH") {
        Chunks(body + 4, next, pose, parent);
      } else if (tag == "VRTS") {
        const int32_t flags = Int(body), sets = Int(body + 4), size = Int(body + 8);
        const size_t record = 12 + ((flags & 1) != 0 ? 12 : 0) + ((flags & 2) != 0 ? 16 : 0) +
                              4 * static_cast<size_t>(sets * size);
        for (size_t p = body + 12; p + record <= next; p += record) {
          vertices_.push_back({Float(p), Float(p + 4), Float(p + 8)});
        }
      } else if (tag == "BONE") {
        bones_.push_back({parent, pose, {}, {}});
        own = static_cast<int>(bones_.size()) - 1;
        for (size_t p = body; p + 8 <= next; p += 8) bones_.back().weights[Int(p)] = Float(p + 4);
      } else if (tag == "KEYS" && own >= 0) {
        const int32_t flags = Int(body);
        const size_t record = 4 + ((flags & 1) != 0 ? 12 : 0) + ((flags & 2) != 0 ? 12 : 0) + ((flags & 4) != 0 ? 16 : 0);
        for (size_t p = body + 4; p + record <= next; p += record) {
          Pose& key = bones_[static_cast<size_t>(own)].keys[Int(p)];
          const size_t rotation = p + 4 + ((flags & 1) != 0 ? 12 : 0) + ((flags & 2) != 0 ? 12 : 0);
          if ((flags & 1) != 0) key.position = {Float(p + 4), Float(p + 8), Float(p + 12)};
          if ((flags & 4) != 0) key.rotation = {Float(rotation), Float(rotation + 4), Float(rotation + 8), Float(rotation + 12)};
        }
      }
      at = next;
    }
  }

  // B3D rotations turn the left-handed way (the format comes from a left-handed engine): in the
  // file's own coordinates a key (w, x, y, z) turns points by the usual right-handed formula of
  // its conjugate (w, -x, -y, -z). The character confirms it: sitting, its legs point to where
  // its skin puts the face (+z), not behind it.
  static Matrix FromPose(const Pose& pose) {
    const auto [w, x, y, z] = pose.rotation;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    const double a = w / n, b = -x / n, c = -y / n, d = -z / n;
    Matrix m = {{{1 - 2 * (c * c + d * d), 2 * (b * c - a * d), 2 * (b * d + a * c), pose.position[0]},
                 {2 * (b * c + a * d), 1 - 2 * (b * b + d * d), 2 * (c * d - a * b), pose.position[1]},
                 {2 * (b * d - a * c), 2 * (c * d + a * b), 1 - 2 * (b * b + c * c), pose.position[2]}}};
    return m;
  }
  static Matrix Multiply(const Matrix& l, const Matrix& r) {
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        double v = j == 3 ? l[i][3] : 0.0;
        for (int k = 0; k < 3; ++k) v += l[i][k] * r[k][j];
        m[i][j] = v;
      }
    }
    return m;
  }
  static Matrix Inverse(const Matrix& r) {
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] = r[j][i];
      m[i][3] = -(r[0][i] * r[0][3] + r[1][i] * r[1][3] + r[2][i] * r[2][3]);
    }
    return m;
  }
  static std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& p) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[static_cast<size_t>(i)] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return out;
  }

  // Bone b's transform relative to the mesh at a key frame, or at rest for frame -1.
  Matrix Global(size_t b, int frame) const {
    const Bone& bone = bones_[b];
    const Matrix local = FromPose(frame < 0 ? bone.rest : bone.keys.at(frame));
    return bone.parent < 0 ? local : Multiply(Global(static_cast<size_t>(bone.parent), frame), local);
  }

  std::vector<uint8_t> bytes_;
  std::vector<std::array<double, 3>> vertices_;
  std::vector<Bone> bones_;
};

// Frames from the middle of the stand, sit, lay, walk and mine sequences, and the last one.
TEST_F(RealModelsTest, CharacterSkinsAsItsKeysAndWeightsSay) {
  const fs::path character = ShippedModel("character.b3d");
  SKIP_WITHOUT_GAME_DATA(character.empty() ? std::string() : character.string());
  const CharacterReference reference(character);
  TMesh* player = LoadAnimMesh(character.string(), nullptr);
  const TSurface& rest = *player->GetSurface(1);
  ASSERT_EQ(rest.vmin + rest.no_verts, reference.Vertices());
  for (int frame : {40, 120, 164, 178, 194, 210, 221}) {
    SetAnimTime(player, static_cast<float>(frame), 0);
    for (int vid = 0; vid < rest.no_verts; ++vid) {
      const std::array<double, 3> expected = reference.Skinned(vid + rest.vmin, frame);
      const Point actual = Deformed(player, vid);
      ASSERT_NEAR(actual.x, expected[0], 2e-3) << "frame " << frame << " vertex " << vid;
      ASSERT_NEAR(actual.y, expected[1], 2e-3) << "frame " << frame << " vertex " << vid;
      ASSERT_NEAR(actual.z, expected[2], 2e-3) << "frame " << frame << " vertex " << vid;
    }
  }
  // Checked by hand: sitting (frame 120), the feet are out in front at knee height.
  SetAnimTime(player, 120, 0);
  for (int vid = 0; vid < rest.no_verts; ++vid) {
    if (rest.VertexY(vid) > 0.5f) continue;
    EXPECT_GT(Deformed(player, vid).z, 5.0f) << vid;
    EXPECT_LT(Deformed(player, vid).y, 2.5f) << vid;
  }
}

// Frame 0 has no key (the keys start at 1): it lies half-way round the loop from the last key to
// the first, at no distance from the last, and the character stands as at rest.
TEST_F(RealModelsTest, CharacterKeepsItsRestWidthAtItsFirstFrames) {
  const fs::path character = ShippedModel("character.b3d");
  SKIP_WITHOUT_GAME_DATA(character.empty() ? std::string() : character.string());
  TMesh* player = LoadAnimMesh(character.string(), nullptr);
  bool finite = true;
  const Box rest = Bounds(*player->surf_list, finite);
  for (float frame : {0.0f, 0.5f, 1.0f}) {
    SetAnimTime(player, frame, 0);
    const Box posed = Bounds(player->anim_surf_list, finite);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(posed.Size(axis), rest.Size(axis), 0.05f) << frame << " " << axis;
  }
}

}  // namespace
