#include "engine/anim/SurfaceSkinning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/anim/TBone.h"
#include "engine/core/Float4.h"
#include "engine/core/TMatrix.h"
#include "engine/geometry/TSurface.h"

namespace {

const TMatrix IDENTITY = [] {
  TMatrix identity;
  identity.LoadIdentity();
  return identity;
}();

// The skinning matrices of a mesh's bones by the numbers the vertices give them (from 1).
class SkinBones {
public:
  explicit SkinBones(const std::vector<TBone*>& bones) : bones_(bones.data()), count_(bones.size()) {}

  const TMatrix& Matrix(int bone) const {
    const auto slot = static_cast<size_t>(static_cast<unsigned>(bone) - 1u);
    const TBone* found = slot < count_ ? bones_[slot] : nullptr;
    return found != nullptr ? found->tform_mat : IDENTITY;
  }

private:
  TBone* const* bones_;
  size_t count_;
};

// What skinning reads and writes of a rest surface and its animated one.
struct SkinArrays {
  const float* rest_coords;
  const float* rest_norm;  // none when the rest surface has no normals
  float* coords;
  float* norm;  // none when the rest surface has no normals
  const int* bone[4];
  const float* weight[4];
};

// Vertices that every array of the deformation covers.
size_t DeformableVertices(const TSurface& animated, const TSurface& rest) {
  size_t count = static_cast<size_t>(std::max(std::min(animated.no_verts, rest.no_verts), 0));
  count = std::min({count, animated.vert_coords.size() / 3, rest.vert_coords.size() / 3});
  for (const auto* bones : {&animated.vert_bone1_no, &animated.vert_bone2_no,
                            &animated.vert_bone3_no, &animated.vert_bone4_no}) {
    count = std::min(count, bones->size());
  }
  for (const auto* weights : {&animated.vert_weight1, &animated.vert_weight2,
                              &animated.vert_weight3, &animated.vert_weight4}) {
    count = std::min(count, weights->size());
  }
  return count;
}

// --- one vertex at a time: x, y and z in the lanes of one Float4 ---

// Adds `weight` times the vertex p and the normal n taken through `matrix` to `position` and
// `normal`, in the row-vector form (x', y', z') = x g[0] + y g[1] + z g[2] + g[3]; normals leave
// out the translation g[3].
inline void AddInfluence(const TMatrix& matrix, float weight, const float* p, const float* n, Float4& position,
                  Float4& normal) {
  const Float4 x = LoadFloat4(matrix.grid[0]), y = LoadFloat4(matrix.grid[1]);
  const Float4 z = LoadFloat4(matrix.grid[2]), offset = LoadFloat4(matrix.grid[3]);
  position += weight * (p[0] * x + p[1] * y + p[2] * z + offset);
  normal += weight * (n[0] * x + n[1] * y + n[2] * z);
}

void StoreXYZ(float* to, Float4 value) {
  to[0] = value[0];
  to[1] = value[1];
  to[2] = value[2];
}

void SkinVertex(const SkinArrays& a, const SkinBones& bones, size_t i) {
  static const float NO_NORMAL[3] = {0.0f, 0.0f, 0.0f};
  const float* p = a.rest_coords + i * 3;
  const float* n = a.rest_norm != nullptr ? a.rest_norm + i * 3 : NO_NORMAL;
  Float4 position = {}, normal = {};
  AddInfluence(bones.Matrix(a.bone[0][i]), a.weight[0][i], p, n, position, normal);
  // Influences are sorted by weight, so the first empty slot ends them.
  if (a.bone[1][i] != 0) {
    AddInfluence(bones.Matrix(a.bone[1][i]), a.weight[1][i], p, n, position, normal);
    if (a.bone[2][i] != 0) {
      AddInfluence(bones.Matrix(a.bone[2][i]), a.weight[2][i], p, n, position, normal);
      if (a.bone[3][i] != 0) AddInfluence(bones.Matrix(a.bone[3][i]), a.weight[3][i], p, n, position, normal);
    }
  }
  StoreXYZ(a.coords + i * 3, position);
  if (a.norm == nullptr) return;
  const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  const float scale = length > 0.0f ? 1.0f / length : 0.0f;
  StoreXYZ(a.norm + i * 3, normal * scale);
}

// --- four vertices of one bone at a time: one vertex in each lane ---
//
// The rigid parts of a model (a game character's head, arms and legs) are runs of vertices bound
// to one bone alone. Four of them go through their bone together, each lane computing what
// SkinVertex computes for its vertex, in the same order, so that the results are the same bits.

struct Quad {
  Float4 x, y, z;
};

// Lanes i and j of `first` followed by lanes k and l of `second`: one SSE shuffle.
template <int I, int J, int K, int L>
Float4 Pick(Float4 first, Float4 second) {
  return __builtin_shufflevector(first, second, I, J, K + 4, L + 4);
}

// Four consecutive vertices (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3) one to a lane.
Quad LoadQuad(const float* from) {
  const Float4 a = LoadFloat4(from), b = LoadFloat4(from + 4), c = LoadFloat4(from + 8);
  return {Pick<0, 3, 0, 2>(a, Pick<2, 0, 1, 0>(b, c)),                    // x0 x1 | x2 x3
          Pick<0, 2, 0, 2>(Pick<1, 0, 0, 3>(a, b), Pick<3, 3, 2, 2>(b, c)),  // y0 y1 | y2 y3
          Pick<0, 2, 0, 3>(Pick<2, 2, 1, 1>(a, b), c)};                   // z0 z1 | z2 z3
}

// The inverse of LoadQuad.
void StoreQuad(float* to, const Quad& q) {
  StoreFloat4(to, Pick<0, 2, 0, 2>(Pick<0, 0, 0, 0>(q.x, q.y), Pick<0, 0, 1, 1>(q.z, q.x)));      // x0 y0 z0 x1
  StoreFloat4(to + 4, Pick<0, 2, 0, 2>(Pick<1, 1, 1, 1>(q.y, q.z), Pick<2, 2, 2, 2>(q.x, q.y)));  // y1 z1 x2 y2
  StoreFloat4(to + 8, Pick<0, 2, 0, 2>(Pick<2, 2, 3, 3>(q.z, q.x), Pick<3, 3, 3, 3>(q.y, q.z)));  // z2 x3 y3 z3
}

// Whether vertices i to i + 3 are bound to one and the same bone alone.
inline bool SharesOneBone(const SkinArrays& a, size_t i) {
  const int* first = a.bone[0] + i;
  const int* second = a.bone[1] + i;
  if (second[0] != 0 || first[0] == 0) return false;  // the common answer for blended vertices
  return ((first[1] ^ first[0]) | (first[2] ^ first[0]) | (first[3] ^ first[0]) | second[1] | second[2] | second[3]) == 0;
}

// A skinning matrix with each element that skinning reads in all four lanes.
struct SplatMatrix {
  explicit SplatMatrix(const TMatrix& matrix) {
    const auto& m = matrix.grid;
    g[0][0] = SplatFloat4(m[0][0]), g[0][1] = SplatFloat4(m[0][1]), g[0][2] = SplatFloat4(m[0][2]);
    g[1][0] = SplatFloat4(m[1][0]), g[1][1] = SplatFloat4(m[1][1]), g[1][2] = SplatFloat4(m[1][2]);
    g[2][0] = SplatFloat4(m[2][0]), g[2][1] = SplatFloat4(m[2][1]), g[2][2] = SplatFloat4(m[2][2]);
    g[3][0] = SplatFloat4(m[3][0]), g[3][1] = SplatFloat4(m[3][1]), g[3][2] = SplatFloat4(m[3][2]);
  }
  Float4 g[4][3];
};

void SkinQuad(const SkinArrays& a, const SplatMatrix& m, size_t i) {
  const Float4 zero = {};
  const Float4 weight = LoadFloat4(a.weight[0] + i);
  const Quad p = LoadQuad(a.rest_coords + i * 3);
  const Quad position = {zero + weight * (p.x * m.g[0][0] + p.y * m.g[1][0] + p.z * m.g[2][0] + m.g[3][0]),
                         zero + weight * (p.x * m.g[0][1] + p.y * m.g[1][1] + p.z * m.g[2][1] + m.g[3][1]),
                         zero + weight * (p.x * m.g[0][2] + p.y * m.g[1][2] + p.z * m.g[2][2] + m.g[3][2])};
  StoreQuad(a.coords + i * 3, position);
  if (a.norm == nullptr) return;
  const Quad n = LoadQuad(a.rest_norm + i * 3);
  const Quad normal = {zero + weight * (n.x * m.g[0][0] + n.y * m.g[1][0] + n.z * m.g[2][0]),
                       zero + weight * (n.x * m.g[0][1] + n.y * m.g[1][1] + n.z * m.g[2][1]),
                       zero + weight * (n.x * m.g[0][2] + n.y * m.g[1][2] + n.z * m.g[2][2])};
  const Float4 length = SqrtFloat4(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  const Float4 scale = length > 0.0f ? 1.0f / length : zero;
  StoreQuad(a.norm + i * 3, {normal.x * scale, normal.y * scale, normal.z * scale});
}

}  // namespace

void SurfaceSkinning::Skin(const TSurface& rest, TSurface& animated, const std::vector<TBone*>& bones) {
  const size_t count = DeformableVertices(animated, rest);
  const size_t values = count * 3;
  // When the rest surface lacks normals the animated one keeps none either, and is drawn with
  // the rest surface's.
  const bool rest_normals = rest.vert_norm.size() >= values;
  if (!rest_normals) {
    animated.vert_norm.clear();
  } else if (animated.vert_norm.size() < values) {
    animated.vert_norm.assign(rest.vert_norm.begin(), rest.vert_norm.begin() + static_cast<std::ptrdiff_t>(values));
  }
  const SkinArrays a = {
      rest.vert_coords.data(),
      rest_normals ? rest.vert_norm.data() : nullptr,
      animated.vert_coords.data(),
      rest_normals ? animated.vert_norm.data() : nullptr,
      {animated.vert_bone1_no.data(), animated.vert_bone2_no.data(), animated.vert_bone3_no.data(),
       animated.vert_bone4_no.data()},
      {animated.vert_weight1.data(), animated.vert_weight2.data(), animated.vert_weight3.data(),
       animated.vert_weight4.data()},
  };
  const SkinBones table(bones);
  size_t i = 0;
  while (i < count) {
    if (i + 4 <= count && SharesOneBone(a, i)) {
      // A run of quads of one bone: its matrix is spread over the lanes once for all of them.
      const int bone = a.bone[0][i];
      const SplatMatrix matrix(table.Matrix(bone));
      do {
        SkinQuad(a, matrix, i);
        i += 4;
      } while (i + 4 <= count && a.bone[0][i] == bone && SharesOneBone(a, i));
      continue;
    }
    if (a.bone[0][i] != 0) SkinVertex(a, table, i);
    ++i;
  }
}
