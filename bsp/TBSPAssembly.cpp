#include "bsp/TBSP.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "bsp/MapLoadError.h"
#include "bsp/MapMeshes.h"
#include "bsp/MapTables.h"
#include "bsp/MapTextureRules.h"
#include "bsp/ReportFormat.h"
#include "engine/api/tarvik.h"
#include "platform/Console.h"

// The assembly of the polygon and mesh faces into the two map meshes.

namespace {

constexpr int POLYGON_FACE = 1;
constexpr int MESH_FACE = 3;
// A new surface pair starts when the current one has more vertices than this at a face.
constexpr int SURFACE_VERTEX_BUDGET = 65000;
// Triangle corners are 16-bit indices, so no surface may hold more vertices than this.
constexpr int SURFACE_VERTEX_LIMIT = 65536;
constexpr int FULL_BRIGHT_NO_CULLING = 1 | 16;
constexpr int VERTEX_COLORS_NO_CULLING = 2 | 16;

template <typename Table>
bool InTable(int64_t index, const Table& table) {
  return index >= 0 && index < static_cast<int64_t>(table.size());
}

// Triangles of a face: one per three mesh-vertex entries, the last one completed from the
// entries after the face's range when the count is not a multiple of three.
int FaceTriangleCount(int face) {
  int64_t count = BSP_FaceMeshVertexCount[face];
  return count > 0 ? static_cast<int>((count + 2) / 3) : 0;
}

// Vertex number of mesh-vertex entry `entry` of a face.
int64_t FaceVertex(int face, int64_t entry) {
  return int64_t{BSP_FaceFirstVertex[face]} + BSP_MeshVertex[static_cast<size_t>(entry)];
}

// Whether every texture, mesh-vertex and vertex number the face's triangles use lies inside its
// table; a face that points outside is left out whole.
bool FaceEntriesInTable(int face) {
  int64_t first = BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(face)} * 3;
  return entries == 0 || (InTable(first, BSP_MeshVertex) && InTable(first + entries - 1, BSP_MeshVertex));
}

// Whether every mesh-vertex and vertex number the face's triangles use lies inside its table;
// a face that points outside is left out whole.
bool FaceVerticesInTables(int face) {
  if (!FaceEntriesInTable(face)) return false;
  int64_t first = BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(face)} * 3;
  for (int64_t entry = first; entry < first + entries; ++entry) {
    if (!InTable(FaceVertex(face, entry), BSP_VertexX)) return false;
  }
  return true;
}

// The face's texture name; a texture number outside the table names nothing, and such a face is
// left out after its (empty) name has been tested.
const std::string& FaceTextureName(int face) {
  static const std::string none;
  int32_t texture = BSP_FaceTexture[face];
  return InTable(texture, BSP_TextureName) ? BSP_TextureName[static_cast<size_t>(texture)] : none;
}

// The model's faces clipped to the faces the file holds, so a broken range cannot run outside
// the tables, nor into entries that no face of the level filled.
std::pair<int, int> ModelFaces(int model, int face_count) {
  int first = std::max(BSP_ModelFirstFace[model], 0);
  int last = std::min(BSP_ModelLastFace[model], face_count - 1);
  return {first, last};
}

// Truncation toward zero, kept within a range whose sizes and halves cannot overflow an int
// (real levels span a few ten thousand units); not-a-number counts as 0.
int32_t TruncateCoordinate(float value) {
  constexpr float LIMIT = 1.0e9f;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -LIMIT, LIMIT));
}

void PrintAssemblyLine(const std::string& label, const std::string& value) {
  Console::PrintLine(PadRight(label, 14, " ") + PadLeft(value, 12, " "));
}

// What the assembly builds, worked out from the tables before any vertex is added: the faces
// drawn, in order, and the vertex count of every surface pair, so that each surface is sized
// once. Pairs are opened only for faces that are drawn and never stay empty, except the first
// pair of a map without any face drawn).
struct AssemblyPlan {
  std::vector<int> faces;
  std::vector<int> surface_vertices{0};
  int exclusions = 0;

  void AddFace(int face) {
    int vertices = 3 * FaceTriangleCount(face);
    if (vertices == 0) return;  // nothing to draw, so no pair to open
    faces.push_back(face);
    int current = surface_vertices.back();
    // A pair past the budget takes no further face, and a face that fits in one surface is
    // not divided; a face larger than a surface fills the current pair and goes on in new ones.
    if (current > SURFACE_VERTEX_BUDGET ||
        (current > 0 && current + vertices > SURFACE_VERTEX_LIMIT && vertices <= SURFACE_VERTEX_LIMIT)) {
      surface_vertices.push_back(0);
    }
    while (vertices > 0) {
      int room = (SURFACE_VERTEX_LIMIT - surface_vertices.back()) / 3 * 3;
      if (room == 0) {
        surface_vertices.push_back(0);
        continue;
      }
      int taken = std::min(vertices, room);
      surface_vertices.back() += taken;
      vertices -= taken;
    }
  }
};

// Faces are taken in model order. Each is tested for the exclusion words before anything else
// is asked of it, so that a face left out for pointing outside the tables still counts its words.
AssemblyPlan PlanAssembly(int model_count, int face_count, const std::vector<std::string>& excludes) {
  AssemblyPlan plan;
  for (int model = 0; model < model_count; ++model) {
    auto [first_face, last_face] = ModelFaces(model, face_count);
    for (int face = first_face; face <= last_face; ++face) {
      if (BSP_FaceType[face] != POLYGON_FACE && BSP_FaceType[face] != MESH_FACE) continue;
      int excluded = MapTextureRules::ExclusionCount(FaceTextureName(face), excludes);
      plan.exclusions += excluded;
      if (excluded > 0 || !InTable(BSP_FaceTexture[face], BSP_TextureName) || !FaceVerticesInTables(face)) continue;
      plan.AddFace(face);
    }
  }
  return plan;
}

}  // namespace

// The surface pairs of a plan, each created with room for its planned vertices when the
// previous one is full, so that its arrays are zeroed just before they are filled; a triangle
// goes to the first pair that is not full yet.
class TBSP::SurfacePairs {
public:
  explicit SurfacePairs(const std::vector<int>& vertices) : planned(vertices) { Open(); }

  // The pair that takes the next triangle, bright_mesh's surface first.
  std::pair<TSurface*, TSurface*> NextTriangle() {
    if (CountVertices(current.first) >= planned[opened - 1]) Open();
    return current;
  }

private:
  void Open() {
    current = {CreateSurface(bright_mesh, nullptr), CreateSurface(color_mesh, nullptr)};
    int count = planned[opened++];
    for (TSurface* surface : {current.first, current.second}) surface->ReserveSurface(count, count / 3);
  }

  std::vector<int> planned;
  std::pair<TSurface*, TSurface*> current;
  size_t opened = 0;
};

int TBSP::Q3BSP_AssembleModel() {
  bright_mesh = CreateMesh(nullptr);
  color_mesh = CreateMesh(nullptr);
  EntityFX(bright_mesh, FULL_BRIGHT_NO_CULLING);
  EntityFX(color_mesh, VERTEX_COLORS_NO_CULLING);
  AssemblyPlan plan = PlanAssembly(BSP_ModelCount, BSP_FaceCount, BSP_TextureExcludes);
  SurfacePairs pairs(plan.surface_vertices);
  for (int face : plan.faces) AddFaceTriangles(face, pairs);
  map_triangle_faces.clear();
  for (int face : plan.faces) map_triangle_faces.insert(map_triangle_faces.end(), FaceTriangleCount(face), face);

  int triangles = 0, vertices = 0;
  for (int s = 1; s <= CountSurfaces(bright_mesh); ++s) {
    triangles += CountTriangles(GetSurface(bright_mesh, s));
    vertices += CountVertices(GetSurface(bright_mesh, s));
  }
  PlaceMap();
  PrintAssemblyLine("Surfaces:", GroupThousands(std::to_string(CountSurfaces(bright_mesh))));
  PrintAssemblyLine("Triangles:", GroupThousands(std::to_string(triangles)));
  PrintAssemblyLine("Vertices:", GroupThousands(std::to_string(vertices)));
  BSP_ExclusionCount = plan.exclusions;
  PrintAssemblyLine("Exclusions:", GroupThousands(std::to_string(BSP_ExclusionCount)));
  PrintAssemblyLine("Dimensions X:", std::to_string(BSP_X1) + "," + std::to_string(BSP_X2));
  PrintAssemblyLine("Dimensions Y:", std::to_string(BSP_Y1) + "," + std::to_string(BSP_Y2));
  return 0;
}

void TBSP::CheckAssemblyWork(const std::string& path) const {
  // Triangles of the faces before each face number, so that a model's share is one difference.
  // A face whose mesh-vertex range leaves the table is skipped at once and costs nothing.
  auto face_count = static_cast<size_t>(BSP_FaceCount);
  std::vector<int64_t> triangles_before(face_count + 1, 0);
  for (size_t face = 0; face < face_count; ++face) {
    int f = static_cast<int>(face);
    bool assembled = (BSP_FaceType[face] == POLYGON_FACE || BSP_FaceType[face] == MESH_FACE) &&
                     FaceEntriesInTable(f);
    triangles_before[face + 1] = triangles_before[face] + (assembled ? FaceTriangleCount(f) : 0);
  }
  int64_t visits = 0, triangles = 0;
  for (int model = 0; model < BSP_ModelCount; ++model) {
    auto [first, last] = ModelFaces(model, BSP_FaceCount);
    if (last < first) continue;
    visits += last - first + 1;
    triangles += triangles_before[static_cast<size_t>(last + 1)] - triangles_before[static_cast<size_t>(first)];
  }
  if (visits > BSP_MAX_FACE_VISITS) {
    throw MapLoadError(path, "the models refer to " + std::to_string(visits) +
                                 " faces, more than the " + std::to_string(BSP_MAX_FACE_VISITS) +
                                 " the assembly takes");
  }
  if (triangles > BSP_MAX_TRIANGLES) {
    throw MapLoadError(path, "the faces make " + std::to_string(triangles) +
                                 " triangles, more than the " + std::to_string(BSP_MAX_TRIANGLES) +
                                 " the map meshes take");
  }
}

// Normals are normalised as each vertex is added, from the same values a pass over the finished
// surfaces would read back, so the result is the same without a second pass over every vertex.
void TBSP::AddFaceTriangles(int face, SurfacePairs& pairs) {
  MapTextureRules::Color rgb = MapTextureRules::ClassColor(FaceTextureName(face));
  int64_t first = BSP_FaceFirstMeshVertex[face];
  for (int t = 0; t < FaceTriangleCount(face); ++t) {
    auto [bright, color] = pairs.NextTriangle();
    int added[3];
    for (int c = 0; c < 3; ++c) {
      auto i = static_cast<size_t>(FaceVertex(face, first + 3 * t + c));
      WidenBounds(static_cast<int>(i));
      double nx = BSP_VertexNX[i], ny = BSP_VertexNZ[i], nz = BSP_VertexNY[i];
      double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // A normal of length 0 in the file stays (0, 0, 0) instead of becoming not-a-number.
      double l = length > 0 ? 1.0 / length : 0.0;
      auto [x, y, z] = std::tuple(static_cast<float>(nx * l), static_cast<float>(ny * l), static_cast<float>(nz * l));
      // Engine axes are y-up: (file x, file z, file y).
      for (TSurface* surface : {bright, color}) {
        added[c] = surface->AddVertex(BSP_VertexX[i], BSP_VertexZ[i], BSP_VertexY[i], BSP_VertexU[i], BSP_VertexV[i], 0);
        surface->VertexNormal(added[c], x, y, z);
      }
      color->VertexColor(added[c], static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b), 1.0f);
    }
    for (TSurface* surface : {bright, color}) surface->AddTriangle(added[0], added[1], added[2]);
  }
}

void TBSP::WidenBounds(int vertex) {
  float x = BSP_VertexX[vertex], y = BSP_VertexY[vertex], z = BSP_VertexZ[vertex];
  BSP_MinX = std::min(BSP_MinX, x);
  BSP_MinY = std::min(BSP_MinY, y);
  BSP_MinZ = std::min(BSP_MinZ, z);
  BSP_MaxX = std::max(BSP_MaxX, x);
  BSP_MaxY = std::max(BSP_MaxY, y);
  BSP_MaxZ = std::max(BSP_MaxZ, z);
}

// Sizes from the horizontal bounds, and the offsets that move the middle of the map to the origin.
void TBSP::PlaceMap() {
  BSP_X1 = TruncateCoordinate(BSP_MinX);
  BSP_X2 = TruncateCoordinate(BSP_MaxX);
  BSP_Y1 = TruncateCoordinate(BSP_MinY);
  BSP_Y2 = TruncateCoordinate(BSP_MaxY);
  BSP_MapSizeX = std::abs(BSP_X1) + std::abs(BSP_X2);
  BSP_MapSizeY = std::abs(BSP_Y1) + std::abs(BSP_Y2);
  BSP_OffX = BSP_MapSizeX / 2 - BSP_X2;
  BSP_OffZ = BSP_MapSizeY / 2 - BSP_Y2;
  PositionEntity(bright_mesh, static_cast<float>(BSP_OffX), 0, static_cast<float>(BSP_OffZ), 0);
  PositionEntity(color_mesh, static_cast<float>(BSP_OffX), 0, static_cast<float>(BSP_OffZ), 0);
}
