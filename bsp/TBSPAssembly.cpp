#include "bsp/TBSP.h"

#include <algorithm>
#include <cmath>

#include "bsp/MapLoadError.h"
#include "bsp/MapTables.h"
#include "bsp/MapTextureRules.h"
#include "bsp/PatchTessellator.h"
#include "bsp/ReportFormat.h"
#include "engine/api/tarvik.h"
#include "platform/Console.h"
#include "platform/Parallel.h"

// The assembly of the polygon and mesh faces, and with BSP_PatchSubdivisions the tessellated
// patch faces, into the two map meshes.

namespace {

// A new surface pair starts when the current one has more vertices than this at a face.
constexpr int SURFACE_VERTEX_BUDGET = 65000;
// Triangle corners are 16-bit indices, so no surface may hold more vertices than this.
constexpr int SURFACE_VERTEX_LIMIT = 65536;

template <typename Table>
bool InTable(int64_t index, const Table& table) {
  return index >= 0 && index < static_cast<int64_t>(table.size());
}

// Triangles of a face: one per three mesh-vertex entries, the last one completed from the
// entries after the face's range when the count is not a multiple of three.
int FaceTriangleCount(const MapTables& t, int face) {
  int64_t count = t.BSP_FaceMeshVertexCount[face];
  return count > 0 ? static_cast<int>((count + 2) / 3) : 0;
}

// Vertex number of mesh-vertex entry `entry` of a face.
int64_t FaceVertex(const MapTables& t, int face, int64_t entry) {
  return int64_t{t.BSP_FaceFirstVertex[face]} + t.BSP_MeshVertex[static_cast<size_t>(entry)];
}

// Whether every mesh-vertex entry the face's triangles use lies inside its table.
bool FaceEntriesInTable(const MapTables& t, int face) {
  int64_t first = t.BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(t, face)} * 3;
  return entries == 0 || (InTable(first, t.BSP_MeshVertex) && InTable(first + entries - 1, t.BSP_MeshVertex));
}

// Whether every mesh-vertex and vertex number the face's triangles use lies inside its table;
// a face that points outside is left out whole.
bool FaceVerticesInTables(const MapTables& t, int face) {
  if (!FaceEntriesInTable(t, face)) return false;
  int64_t first = t.BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(t, face)} * 3;
  for (int64_t entry = first; entry < first + entries; ++entry) {
    if (!InTable(FaceVertex(t, face, entry), t.BSP_VertexX)) return false;
  }
  return true;
}

// Triangles of a patch face of a level of `vertex_count` vertices at `subdivisions` per piece
// side; 0 for a patch that is not well formed.
int64_t PatchTriangleCount(const MapTables& t, int face, int64_t vertex_count, int subdivisions) {
  if (!PatchTessellator::IsWellFormed(t, face, vertex_count, subdivisions)) return 0;
  return PatchTessellator::TriangleCount(t.BSP_FacePatchWidth[face], t.BSP_FacePatchHeight[face], subdivisions);
}

// Triangles the assembly makes of a face it draws.
int64_t DrawnTriangles(const MapTables& t, int face, int64_t vertex_count, int subdivisions) {
  return t.BSP_FaceType[face] == PATCH_FACE ? PatchTriangleCount(t, face, vertex_count, subdivisions)
                                            : FaceTriangleCount(t, face);
}

// What the texture names decide for the faces that use them, worked out once for each texture
// record rather than for every face: the exclusion words found and the class colour.
class TextureRules {
public:
  TextureRules(const MapTables& tables, const std::vector<std::string>& excludes)
      : face_textures(tables.BSP_FaceTexture), none(RulesOf("", excludes)) {
    for (const std::string& name : tables.BSP_TextureName) rules.push_back(RulesOf(name, excludes));
  }

  int Exclusions(int face) const { return Of(face).exclusions; }
  const std::array<float, 3>& ClassColor(int face) const { return Of(face).color; }

private:
  struct Rules {
    int exclusions;
    std::array<float, 3> color;  // as VertexColor takes it
  };

  static Rules RulesOf(const std::string& name, const std::vector<std::string>& excludes) {
    MapTextureRules::Color color = MapTextureRules::ClassColor(name);
    return {MapTextureRules::ExclusionCount(name, excludes),
            {static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b)}};
  }
  // A texture number outside the table names nothing: such a face is tested with an empty name,
  // then left out.
  const Rules& Of(int face) const {
    int32_t texture = face_textures[static_cast<size_t>(face)];
    return InTable(texture, rules) ? rules[static_cast<size_t>(texture)] : none;
  }

  const MapTable<int32_t>& face_textures;
  std::vector<Rules> rules;
  Rules none;
};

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
// pair of a map without any face drawn.
struct AssemblyPlan {
  std::vector<int> faces;
  std::vector<int> surface_vertices{0};
  int exclusions = 0;
  // Patch faces tessellated, their triangles, and those skipped for being malformed (too large
  // counting as malformed).
  int patches = 0;
  int64_t patch_triangles = 0;
  int malformed_patches = 0;

  void AddFace(int face, int64_t triangles) {
    int64_t vertices = 3 * triangles;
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
      int taken = static_cast<int>(std::min<int64_t>(vertices, room));
      surface_vertices.back() += taken;
      vertices -= taken;
    }
  }

  void AddPatch(const MapTables& t, int face, int64_t vertex_count, int subdivisions) {
    if (!PatchTessellator::IsWellFormed(t, face, vertex_count, subdivisions)) {
      ++malformed_patches;
      return;
    }
    int64_t triangles = PatchTriangleCount(t, face, vertex_count, subdivisions);
    ++patches;
    patch_triangles += triangles;
    AddFace(face, triangles);
  }
};

// Faces are taken in model order. Each is tested for the exclusion words before anything else
// is asked of it, so that a face left out for pointing outside the tables still counts its words.
// Patches take part when `subdivisions` is above 0.
AssemblyPlan PlanAssembly(const TBSP& level, const TextureRules& textures, int subdivisions) {
  AssemblyPlan plan;
  const MapTables& t = level.Tables();
  t.ForEachDrawnFace(level.BSP_ModelCount, level.BSP_FaceCount, subdivisions > 0, [&](int face) {
    int excluded = textures.Exclusions(face);
    plan.exclusions += excluded;
    if (excluded > 0 || !InTable(t.BSP_FaceTexture[face], t.BSP_TextureName)) return;
    if (t.BSP_FaceType[face] == PATCH_FACE) {
      plan.AddPatch(t, face, level.BSP_VertexCount, subdivisions);
    } else if (FaceVerticesInTables(t, face)) {
      plan.AddFace(face, FaceTriangleCount(t, face));
    }
  });
  return plan;
}

}  // namespace

// One of the two map meshes being filled: its surfaces, made beforehand with room for their
// planned vertices, take the triangles in turn, each until it holds its planned vertices.
class TBSP::MeshFill {
public:
  MeshFill(TMesh* mesh, const std::vector<int>& vertices, bool colored) : planned(vertices), colored(colored) {
    for (int count : planned) {
      TSurface* surface = CreateSurface(mesh, nullptr);
      surface->ReserveSurface(count, count / 3);
      surfaces.push_back(surface);
    }
  }

  // The surface that takes the next triangle.
  TSurface* NextTriangle() {
    if (surfaces[current]->CountVertices() >= planned[current]) ++current;
    return surfaces[current];
  }

  const std::vector<int>& planned;
  std::vector<TSurface*> surfaces;
  size_t current = 0;
  // The vertex-coloured mesh colours its vertices; the bright one widens the map's bounds.
  const bool colored;
};

int TBSP::PatchSubdivisions() const {
  return std::clamp(BSP_PatchSubdivisions, 0, PatchTessellator::MAX_SUBDIVISIONS);
}

int TBSP::Q3BSP_AssembleModel() {
  // An assembly again replaces the meshes of the one before.
  bright_mesh.Free();
  color_mesh.Free();
  TMesh* bright = CreateMesh(nullptr);
  TMesh* color = CreateMesh(nullptr);
  bright_mesh = EntityHandle<TMesh>(bright);
  color_mesh = EntityHandle<TMesh>(color);
  EntityFX(bright, FX_FULL_BRIGHT | FX_NO_CULLING);
  EntityFX(color, FX_VERTEX_COLORS | FX_NO_CULLING);
  const MapTables& t = Tables();
  TextureRules textures(t, BSP_TextureExcludes);
  AssemblyPlan plan = PlanAssembly(*this, textures, PatchSubdivisions());
  // The two meshes hold the same vertices, each in arrays of its own, so they are filled side by
  // side, on two cores where there are two.
  MeshFill fills[] = {{bright, plan.surface_vertices, false}, {color, plan.surface_vertices, true}};
  ParallelFor(2, [&](int mesh) {
    PatchTessellator tessellator(PatchSubdivisions());
    for (int face : plan.faces) {
      if (t.BSP_FaceType[face] == PATCH_FACE) {
        AddPatchTriangles(face, textures.ClassColor(face), tessellator, fills[mesh]);
      } else {
        AddFaceTriangles(face, textures.ClassColor(face), fills[mesh]);
      }
    }
  });
  map_triangle_faces.clear();
  for (int face : plan.faces) {
    map_triangle_faces.insert(map_triangle_faces.end(), DrawnTriangles(t, face, BSP_VertexCount, PatchSubdivisions()),
                              face);
  }

  BSP_MeshSurfaces = CountSurfaces(bright);
  BSP_MeshTriangles = BSP_MeshVertices = 0;
  for (int s = 1; s <= BSP_MeshSurfaces; ++s) {
    BSP_MeshTriangles += CountTriangles(GetSurface(bright, s));
    BSP_MeshVertices += CountVertices(GetSurface(bright, s));
  }
  PlaceMap();
  PrintAssemblyLine("Surfaces:", GroupThousands(std::to_string(BSP_MeshSurfaces)));
  PrintAssemblyLine("Triangles:", GroupThousands(std::to_string(BSP_MeshTriangles)));
  PrintAssemblyLine("Vertices:", GroupThousands(std::to_string(BSP_MeshVertices)));
  BSP_ExclusionCount = plan.exclusions;
  PrintAssemblyLine("Exclusions:", GroupThousands(std::to_string(BSP_ExclusionCount)));
  PrintAssemblyLine("Dimensions X:", std::to_string(BSP_X1) + "," + std::to_string(BSP_X2));
  PrintAssemblyLine("Dimensions Y:", std::to_string(BSP_Y1) + "," + std::to_string(BSP_Y2));
  return 0;
}

void TBSP::CheckAssemblyWork(const std::string& path) const {
  // Triangles of the faces before each face number, so that a model's share is one difference.
  // A face whose mesh-vertex range leaves the table, or a malformed patch, is skipped at once
  // and costs nothing.
  const MapTables& t = Tables();
  auto face_count = static_cast<size_t>(BSP_FaceCount);
  std::vector<int64_t> triangles_before(face_count + 1, 0);
  for (size_t face = 0; face < face_count; ++face) {
    int f = static_cast<int>(face);
    int64_t triangles = 0;
    if ((t.BSP_FaceType[face] == POLYGON_FACE || t.BSP_FaceType[face] == MESH_FACE) && FaceEntriesInTable(t, f)) {
      triangles = FaceTriangleCount(t, f);
    } else if (t.BSP_FaceType[face] == PATCH_FACE && PatchSubdivisions() > 0) {
      triangles = PatchTriangleCount(t, f, BSP_VertexCount, PatchSubdivisions());
    }
    triangles_before[face + 1] = triangles_before[face] + triangles;
  }
  int64_t visits = 0, triangles = 0;
  for (int model = 0; model < BSP_ModelCount; ++model) {
    auto [first, last] = t.ModelFaces(model, BSP_FaceCount);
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
    std::string patches = PatchSubdivisions() > 0 ? " with patches at " + std::to_string(PatchSubdivisions()) +
                                                           " subdivisions"
                                                     : "";
    throw MapLoadError(path, "the faces make " + std::to_string(triangles) + " triangles" + patches +
                                 ", more than the " + std::to_string(BSP_MAX_TRIANGLES) +
                                 " the map meshes take");
  }
}

void TBSP::PrintPatchCount() const {
  AssemblyPlan plan = PlanAssembly(*this, TextureRules(Tables(), BSP_TextureExcludes), PatchSubdivisions());
  std::string line = PadRight("Patches:", 16, " ") + PadLeft(GroupThousands(std::to_string(plan.patches)), 8, " ") +
                     " into " + GroupThousands(std::to_string(plan.patch_triangles)) + " triangles";
  if (plan.malformed_patches > 0) {
    line += ", " + GroupThousands(std::to_string(plan.malformed_patches)) + " malformed skipped";
  }
  Console::PrintLine(line);
}

// Normals are normalised as each vertex is added, from the same values a pass over the finished
// surfaces would read back, so the result is the same without a second pass over every vertex.
void TBSP::AddFaceTriangles(int face, const std::array<float, 3>& rgb, MeshFill& fill) {
  const MapTables& t = Tables();
  int64_t first = t.BSP_FaceFirstMeshVertex[face];
  for (int triangle = 0; triangle < FaceTriangleCount(t, face); ++triangle) {
    Corner corners[3];
    for (int c = 0; c < 3; ++c) {
      auto i = static_cast<size_t>(FaceVertex(t, face, first + 3 * triangle + c));
      double nx = t.BSP_VertexNX[i], ny = t.BSP_VertexNY[i], nz = t.BSP_VertexNZ[i];
      double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // A normal of length 0 in the file stays (0, 0, 0) instead of becoming not-a-number.
      double l = length > 0 ? 1.0 / length : 0.0;
      corners[c] = {t.BSP_VertexX[i], t.BSP_VertexY[i], t.BSP_VertexZ[i], t.BSP_VertexU[i], t.BSP_VertexV[i],
                    static_cast<float>(nx * l), static_cast<float>(ny * l), static_cast<float>(nz * l)};
    }
    AddMapTriangle(corners, rgb, fill);
  }
}

void TBSP::AddPatchTriangles(int face, const std::array<float, 3>& rgb, PatchTessellator& tessellator,
                             MeshFill& fill) {
  tessellator.TessellateFace(Tables(), face, BSP_VertexCount);
  const auto& vertices = tessellator.Vertices();
  const auto& corner_numbers = tessellator.Corners();
  for (size_t t = 0; t + 2 < corner_numbers.size(); t += 3) {
    Corner corners[3];
    for (size_t c = 0; c < 3; ++c) {
      const PatchTessellator::Vertex& v = vertices[static_cast<size_t>(corner_numbers[t + c])];
      corners[c] = {v.position[0], v.position[1], v.position[2], v.uv[0], v.uv[1],
                    v.normal[0], v.normal[1], v.normal[2]};
    }
    AddMapTriangle(corners, rgb, fill);
  }
}

// Adds one triangle to a mesh in engine axes, which are y-up: (file x, file z, file y).
void TBSP::AddMapTriangle(const Corner (&corners)[3], const std::array<float, 3>& rgb, MeshFill& fill) {
  TSurface* surface = fill.NextTriangle();
  int added[3];
  for (int c = 0; c < 3; ++c) {
    const Corner& corner = corners[c];
    added[c] = surface->AddVertex(corner.x, corner.z, corner.y, corner.u, corner.v, 0);
    surface->VertexNormal(added[c], corner.nx, corner.nz, corner.ny);
    if (fill.colored) {
      surface->VertexColor(added[c], rgb[0], rgb[1], rgb[2], 1.0f);
    } else {
      WidenBounds(corner.x, corner.y, corner.z);
    }
  }
  surface->AddTriangle(added[0], added[1], added[2]);
}

void TBSP::WidenBounds(float x, float y, float z) {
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
  for (TMesh* mesh : {bright_mesh.get(), color_mesh.get()}) {
    PositionEntity(mesh, static_cast<float>(BSP_OffX), 0, static_cast<float>(BSP_OffZ), 0);
  }
}
