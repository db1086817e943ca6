// Vertex-normal smoothing of TMesh: every vertex gets the normalised sum of the unit face
// normals of all triangles with a corner at its position, so that duplicated vertices along
// seams share one normal.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/TVector.h"
#include "engine/geometry/TMesh.h"

namespace {

// Positions closer than this on every axis count as one.
constexpr float SAME_POSITION = 1e-6f;

// The unit vector along v; a zero vector (an untouched vertex, a degenerate face) stays zero
// rather than becoming a normal that is not a number.
TVector Normalised(TVector v) {
  v.Normalize();
  return v;
}

bool SamePosition(const TVector& a, const TVector& b) {
  return std::fabs(a.x - b.x) <= SAME_POSITION && std::fabs(a.y - b.y) <= SAME_POSITION &&
         std::fabs(a.z - b.z) <= SAME_POSITION;
}

// Sorts positions into groups: two positions within SAME_POSITION of each other on every axis
// are in one group, and so, through them, are chains of such positions. A tolerance cannot key
// an ordered map (being close is not transitive, and such a map loses entries) and rounding to
// cells alone splits close pairs that straddle a cell border; so positions are binned into
// cells and each new one is compared with everything in the cells its tolerance reaches into,
// which makes the grouping independent of where the borders fall.
class PositionGroups {
public:
  explicit PositionGroups(size_t expected) {
    cells.reserve(expected);
    positions.reserve(expected);
  }

  // The number of `position`'s group so far; later positions may still merge groups, so the
  // final group is Group(number) once every position is added.
  int Add(const TVector& position) {
    std::array<std::int64_t, 3> low{}, high{};
    if (!CellRange(position, low, high)) return NewPosition(position, NONE);  // joins nothing
    const auto own = cells.try_emplace(CellOf(position), NONE).first;
    for (int other = own->second; other != NONE; other = next_in_cell[static_cast<size_t>(other)]) {
      const TVector& p = positions[static_cast<size_t>(other)];
      if (p.x == position.x && p.y == position.y && p.z == position.z) return other;
    }
    const int id = NewPosition(position, own->second);
    own->second = id;
    for (std::int64_t x = low[0]; x <= high[0]; ++x) {
      for (std::int64_t y = low[1]; y <= high[1]; ++y) {
        for (std::int64_t z = low[2]; z <= high[2]; ++z) JoinClose(id, cells.find({x, y, z}));
      }
    }
    return id;
  }

  int Group(int id) {
    while (parent[static_cast<size_t>(id)] != id) {
      int& up = parent[static_cast<size_t>(id)];
      up = parent[static_cast<size_t>(up)];  // halves the path for later look-ups
      id = up;
    }
    return id;
  }

  int Count() const { return static_cast<int>(positions.size()); }

private:
  using CellKey = std::array<std::int64_t, 3>;
  struct CellHash {
    size_t operator()(const CellKey& key) const {
      std::uint64_t hash = static_cast<std::uint64_t>(key[0]) * 0x9E3779B97F4A7C15u ^
                           static_cast<std::uint64_t>(key[1]) * 0xC2B2AE3D27D4EB4Fu ^
                           static_cast<std::uint64_t>(key[2]) * 0x165667B19E3779F9u;
      return static_cast<size_t>(hash ^ (hash >> 32));
    }
  };
  // Each cell holds the newest of its positions; next_in_cell chains the older ones.
  using Cells = std::unordered_map<CellKey, int, CellHash>;

  static constexpr int NONE = -1;
  // Wide against the tolerance, so that the reach of most positions stays within their own
  // cell on most axes.
  static constexpr double CELL = 16.0 * SAME_POSITION;
  // Beyond this a coordinate's cell number does not fit. Positions so far out (or not finite)
  // each keep a group of their own: no sensible mesh has them.
  static constexpr double LARGEST_CELL = 1e18;
  // A little slack so that rounding in the cell arithmetic never leaves out a close neighbour.
  static constexpr double REACH = SAME_POSITION * 1.001;

  static std::int64_t Cell(double coordinate) {
    return static_cast<std::int64_t>(std::floor(coordinate / CELL));
  }

  static CellKey CellOf(const TVector& p) { return {Cell(p.x), Cell(p.y), Cell(p.z)}; }

  // The cells within reach of `p` on each axis; false when `p` has no cell (not finite or too
  // far out).
  static bool CellRange(const TVector& p, std::array<std::int64_t, 3>& low,
                        std::array<std::int64_t, 3>& high) {
    const std::array<double, 3> coordinates = {p.x, p.y, p.z};
    for (size_t axis = 0; axis < 3; ++axis) {
      const double c = coordinates[axis];
      if (!std::isfinite(c) || std::fabs(c) / CELL > LARGEST_CELL) return false;
      low[axis] = Cell(c - REACH);
      high[axis] = Cell(c + REACH);
    }
    return true;
  }

  int NewPosition(const TVector& position, int older_in_cell) {
    const int id = static_cast<int>(positions.size());
    positions.push_back(position);
    parent.push_back(id);
    next_in_cell.push_back(older_in_cell);
    return id;
  }

  void JoinClose(int id, Cells::const_iterator cell) {
    if (cell == cells.end()) return;
    const TVector& position = positions[static_cast<size_t>(id)];
    for (int other = cell->second; other != NONE;
         other = next_in_cell[static_cast<size_t>(other)]) {
      if (other == id) continue;
      const int mine = Group(id), theirs = Group(other);
      if (mine != theirs && SamePosition(position, positions[static_cast<size_t>(other)])) {
        parent[static_cast<size_t>(theirs)] = mine;
      }
    }
  }

  Cells cells;
  std::vector<TVector> positions;
  std::vector<int> parent;
  std::vector<int> next_in_cell;
};

// Stored position (z negated) of vertex vid.
TVector StoredPosition(const TSurface& surface, int vid) {
  const auto first = static_cast<size_t>(vid) * 3;
  return {surface.vert_coords[first], surface.vert_coords[first + 1],
          surface.vert_coords[first + 2]};
}

}  // namespace

int TMesh::UpdateNormals() {
  for (TSurface* surface : CountedSurfaces()) SmoothNormals({surface});
  return 0;
}

// Works in the stored frame throughout.
void TMesh::SmoothNormals(const std::vector<TSurface*>& surfaces) {
  size_t vertices = 0;
  for (const TSurface* surface : surfaces)
    vertices += static_cast<size_t>(surface->StoredVertices());
  PositionGroups groups(vertices);
  // Per surface, the group number of each vertex's position.
  std::vector<std::vector<int>> vertex_group(surfaces.size());
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const TSurface& surface = *surfaces[s];
    for (int vid = 0; vid < surface.StoredVertices(); ++vid) {
      vertex_group[s].push_back(groups.Add(StoredPosition(surface, vid)));
    }
  }
  for (auto& group_of : vertex_group) {
    for (int& group : group_of) group = groups.Group(group);
  }

  std::vector<TVector> normal_of(static_cast<size_t>(groups.Count()));
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const TSurface& surface = *surfaces[s];
    const auto& group_of = vertex_group[s];
    const int vertices = static_cast<int>(group_of.size());
    const auto triangles =
        std::min(static_cast<size_t>(std::max(surface.no_tris, 0)), surface.tris.size() / 3);
    for (size_t tri = 0; tri < triangles; ++tri) {
      const int corners[3] = {surface.tris[tri * 3], surface.tris[tri * 3 + 1],
                              surface.tris[tri * 3 + 2]};
      // A triangle naming a vertex that is not stored has no face to contribute.
      if (std::any_of(std::begin(corners), std::end(corners),
                      [&](int vid) { return vid >= vertices; })) {
        continue;
      }
      const TVector p0 = StoredPosition(surface, corners[0]);
      const TVector p1 = StoredPosition(surface, corners[1]);
      const TVector p2 = StoredPosition(surface, corners[2]);
      const TVector face = Normalised(p1.Subtract(p0).Cross(p2.Subtract(p1)));
      for (int vid : corners) {
        TVector& sum = normal_of[static_cast<size_t>(group_of[static_cast<size_t>(vid)])];
        sum = sum.Add(face);
      }
    }
  }

  for (size_t s = 0; s < surfaces.size(); ++s) {
    TSurface& surface = *surfaces[s];
    const auto& group_of = vertex_group[s];
    for (size_t vid = 0; vid < group_of.size(); ++vid) {
      const TVector normal = Normalised(normal_of[static_cast<size_t>(group_of[vid])]);
      surface.vert_norm[vid * 3] = normal.x;
      surface.vert_norm[vid * 3 + 1] = normal.y;
      surface.vert_norm[vid * 3 + 2] = normal.z;
    }
    surface.reset_vbo |= TSurface::VBO_NORMALS;
  }
}
