/*
 * Gives each map triangle a colour derived from its texture name, and builds a hidden copy of the
 * class-colour mesh painted in those colours. Build walks the source mesh surface by surface with
 * one running triangle counter. FaceColour maps that counter through map_triangle_faces,
 * BSP_FaceTexture and BSP_TextureName, and returns grey when any index is out of range. ColourOf
 * hashes the name and turns the hash into a hue, saturation and value, then into RGB channels from
 * 0 to 255.
 */
#include "app/TextureNameMesh.h"

#include <cmath>
#include <cstdint>

#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"

namespace {

constexpr TextureNameMesh::Rgb UNKNOWN_FACE{128, 128, 128};

// 32-bit FNV-1a over the name's bytes. It depends only on those bytes, so a name gets the same
// colour in every run.
uint32_t Fnv1a(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

TextureNameMesh::Rgb FaceColour(const TBSP& map, size_t triangle) {
  const MapTables& tables = map.Tables();
  if (triangle >= map.map_triangle_faces.size()) return UNKNOWN_FACE;
  const int32_t face = map.map_triangle_faces[triangle];
  // Every index in the chain is bounds-checked, so a negative or stale entry yields grey instead
  // of an out-of-range read.
  if (face < 0 || static_cast<size_t>(face) >= tables.BSP_FaceTexture.size()) return UNKNOWN_FACE;
  const int32_t texture = tables.BSP_FaceTexture[static_cast<size_t>(face)];
  if (texture < 0 || static_cast<size_t>(texture) >= tables.BSP_TextureName.size()) return UNKNOWN_FACE;
  return TextureNameMesh::ColourOf(tables.BSP_TextureName[static_cast<size_t>(texture)]);
}

}  // namespace

TextureNameMesh::Rgb TextureNameMesh::ColourOf(const std::string& name) {
  const uint32_t hash = Fnv1a(name);
  // Hue from the hash, saturation and value from two of its other bits, kept bright enough to
  // read when lit from the side.
  const double hue = static_cast<double>(hash % 360u) / 60.0;
  // Saturation takes one of four steps from 0.55 to 0.90, and value one of four steps from 0.7 to
  // 1.0.
  const double saturation = 0.55 + 0.35 * static_cast<double>((hash >> 9) & 3u) / 3.0;
  const double value = 0.7 + 0.3 * static_cast<double>((hash >> 11) & 3u) / 3.0;
  const double chroma = value * saturation;
  const double second = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  // hue lies in [0, 6) because hash % 360 is at most 359, so the default case is sector 5.
  switch (static_cast<int>(hue)) {
    case 0: r = chroma, g = second; break;
    case 1: r = second, g = chroma; break;
    case 2: g = chroma, b = second; break;
    case 3: g = second, b = chroma; break;
    case 4: r = second, b = chroma; break;
    default: r = chroma, b = second; break;
  }
  // Example: hue 0, saturation 0.55 and value 0.7 give chroma 0.385, second 0 and lift 0.315. The
  // result is red lround(0.7 * 255) = 179 and green = blue = 80.
  const double lift = value - chroma;
  auto channel = [lift](double c) { return static_cast<int>(std::lround((c + lift) * 255)); };
  return {channel(r), channel(g), channel(b)};
}

TMesh* TextureNameMesh::Build(const TBSP& map) {
  TMesh* source = map.color_mesh.get();
  TMesh* mesh = CreateMesh(nullptr);
  EntityFX(mesh, FX_VERTEX_COLORS | FX_NO_CULLING);
  // The counter runs across surfaces in source order, matching the indexing of map_triangle_faces
  // that Viewer::MapMeshFace also relies on.
  size_t triangle = 0;
  for (int s = 1; s <= CountSurfaces(source); ++s) {
    TSurface* from = GetSurface(source, s);
    TSurface* to = CreateSurface(mesh, nullptr);
    to->ReserveSurface(CountVertices(from), CountTriangles(from));
    for (int t = 0; t < CountTriangles(from); ++t, ++triangle) {
      const Rgb colour = FaceColour(map, triangle);
      int corners[3];
      for (int c = 0; c < 3; ++c) {
        const int v = TriangleVertex(from, t, c);
        // Each triangle gets three new vertices, so corners shared with a neighbouring face cannot
        // take that face's colour.
        corners[c] = AddVertex(to, VertexX(from, v), VertexY(from, v), VertexZ(from, v), 0, 0, 0);
        VertexNormal(to, corners[c], VertexNX(from, v), VertexNY(from, v), VertexNZ(from, v));
        VertexColor(to, corners[c], static_cast<float>(colour.red), static_cast<float>(colour.green),
                    static_cast<float>(colour.blue), 1.0f);
      }
      AddTriangle(to, corners[0], corners[1], corners[2]);
    }
  }
  // Copies the source mesh's global position, so the new mesh lines up with it.
  PositionEntity(mesh, EntityX(source, 1), EntityY(source, 1), EntityZ(source, 1), 1);
  // It stays hidden until the texture-name mode shows it.
  HideEntity(mesh);
  return mesh;
}
