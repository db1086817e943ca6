#include "bsp/TexturedMap.h"

// Building the textured mesh: textures and lightmaps uploaded, faces grouped into surfaces by
// texture and lightmap, each face's vertices added once with both texture-coordinate sets. Patch
// faces join them as their tessellated grids when the map tessellates patches.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bsp/LightmapAtlas.h"
#include "bsp/MapTables.h"
#include "bsp/PatchTessellator.h"
#include "bsp/TBSP.h"
#include "engine/api/EntityFunctions.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/THardwareInfo.h"

namespace {

// Triangle corners are 16-bit indices.
constexpr int SURFACE_VERTEX_LIMIT = 65536;
// Not lit by the viewer's light (it is off in this mode). Faces are seen from their front only,
// as in the games, so that a sky box hides nothing from outside; shaders that ask for both sides
// get them. Only the surfaces whose colour is their vertices' take vertex colours: flat ones and
// those lit without a lightmap; for the others the colours would all be white, and leaving them
// out spares the rasteriser a value to carry to every pixel.
constexpr int MESH_FX = FX_FULL_BRIGHT;
constexpr float FOG_ALPHA = 0.5f;
// Overbright: with a combiner that doubles, the light is doubled beforehand; without, quadrupled.
constexpr int COMBINED_SCALE = 2;
constexpr int PASS_SCALE = 4;
constexpr int LIGHTMAP_UV_SET = 1;
// Mipmaps from the nearest level, as other engines draw these levels: blending two levels costs
// a software renderer a third of the frame.
constexpr int TEXTURE_FLAGS = TEXTURE_COLOUR | TEXTURE_MIPMAPPED | TEXTURE_NEAREST_MIPMAP;
// Lightmaps are drawn from their full size alone, filtered bilinearly, as the games draw them:
// the pages' smaller levels would blend neighbouring lightmaps at their edges. The levels are
// still made, since a software renderer samples from a mipmapped texture held to its first level
// faster than from one without levels, and far faster than blending two levels (a tenth of
// the frame on oacmpctf3).
constexpr int LIGHTMAP_FLAGS = TEXTURE_COLOUR | TEXTURE_MIPMAPPED | TEXTURE_NEAREST_MIPMAP |
                               TEXTURE_FULL_SIZE_LEVEL | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V;

// What the faces of one surface share.
struct GroupKey {
  int texture;  // texture record
  int page;     // lightmap page; -1 for faces lit by their vertex colours
  auto operator<=>(const GroupKey&) const = default;
};

struct PlannedFace {
  int face;
  int group;
};

struct Group {
  GroupKey key;
  std::vector<std::pair<int, int>> surfaces;  // planned vertices and triangles of each
};

}  // namespace

class TexturedMap::MeshBuilder {
public:
  MeshBuilder(TexturedMap& map, const TBSP& bsp, bool multitexture)
      : map(map), tables(bsp.Tables()), multitexture(multitexture),
        atlas(map.lightmaps.Count(), THardwareInfo::max_texture_size),
        stamp(static_cast<size_t>(tables.BSP_VertexX.size()), -1), slot(stamp.size(), 0),
        tessellator(PatchTessellator::DEFAULT_SUBDIVISIONS) {}

  // Makes the meshes, uploads the lightmaps and plans the surfaces: everything that does not
  // wait for the textures.
  void Begin(const TBSP& bsp) {
    map.mesh = TMesh::CreateMesh(nullptr);
    map.mesh->EntityFX(MESH_FX);
    if (!multitexture) {
      map.lightmap_pass = TMesh::CreateMesh(nullptr);
      map.lightmap_pass->EntityFX(MESH_FX);
    }
    UploadLightmaps();
    tessellator = PatchTessellator(std::max(bsp.PatchSubdivisions(), 1));
    Plan(bsp);
  }

  // Uploads a picture decoded whole in the ways its materials draw it.
  void UploadImage(const Pixmap& image, const std::string& name, bool plain, bool masked) {
    if (plain) Texture(&image, name, TEXTURE_FLAGS);
    if (masked) Texture(&image, name, TEXTURE_FLAGS | TEXTURE_MASKED);
  }

  // Fills the surfaces, once every material has its picture, and places the meshes.
  void Finish(const TBSP& bsp) {
    Fill();
    for (TMesh* mesh : {map.mesh, map.lightmap_pass}) {
      if (mesh) mesh->PositionEntity(static_cast<float>(bsp.BSP_OffX), 0, static_cast<float>(bsp.BSP_OffZ), 0);
    }
  }

private:
  void UploadLightmaps() {
    const int scale = multitexture ? COMBINED_SCALE : PASS_SCALE;
    for (int page = 0; page < atlas.PageCount(); ++page) {
      lightmap_pages.push_back(NewLightmap(std::make_unique<Pixmap>(atlas.PageImage(map.lightmaps, page, scale)),
                                           "lightmap page " + std::to_string(page)));
    }
  }

  TTexture* NewLightmap(std::unique_ptr<Pixmap> image, const std::string& name) const {
    TTexture* texture = TTexture::CreateTextureFromPixmap(std::move(image), name, LIGHTMAP_FLAGS);
    if (!texture) return nullptr;
    texture->TextureCoords(LIGHTMAP_UV_SET);
    // In the first unit the lightmap takes the place of the colour it would multiply, which is
    // white for every lightmapped face: the same picture, and a software renderer need not carry
    // that colour to every pixel (a twentieth of a textured frame).
    texture->TextureBlend(multitexture ? TEXTURE_BLEND_REPLACE : TEXTURE_BLEND_MODULATE);
    return texture;
  }

  TTexture* ImageTexture(const Material& material) {
    const int flags = material.alpha_test ? TEXTURE_FLAGS | TEXTURE_MASKED : TEXTURE_FLAGS;
    if (material.image < 0) return Texture(nullptr, "missing texture", flags);
    return Texture(&map.Image(material.image), map.image_names[static_cast<size_t>(material.image)], flags);
  }

  // The texture of a decoded picture, or of the checker for none, drawn with `flags`; uploaded
  // the first time it is asked for.
  TTexture* Texture(const Pixmap* image, const std::string& name, int flags) {
    const auto key = std::pair(image, flags);
    if (auto known = textures.find(key); known != textures.end()) return known->second;
    // A window shares the decoded pixels, which stay with the map for its report and tests.
    auto pixels = std::make_unique<Pixmap>(image ? image->Window(0, 0, image->Width(), image->Height()) : Checker());
    TTexture* texture = TTexture::CreateTextureFromPixmap(std::move(pixels), name, flags);
    // In the second unit the texture doubles the light it multiplies; drawn alone it multiplies
    // the vertex colours, and the lightmap pass lays the light over.
    if (texture) texture->TextureBlend(multitexture ? TEXTURE_BLEND_MODULATE_2X : TEXTURE_BLEND_MODULATE);
    textures.emplace(key, texture);
    return texture;
  }

  // The lightmap that lights a face drawn with `material`: none for a flat one.
  int FaceLightmap(int face, const Material& material) const {
    return material.kind == Material::Kind::FLAT ? -1 : map.lightmaps.FaceLightmap(face);
  }

  const Material* FaceMaterial(int face) const {
    const int texture = tables.BSP_FaceTexture[static_cast<size_t>(face)];
    if (texture < 0 || texture >= static_cast<int>(map.materials.size())) return nullptr;
    const Material& material = map.materials[static_cast<size_t>(texture)];
    return material.kind == Material::Kind::HIDDEN ? nullptr : &material;
  }

  // The vertices of a face, once each, and its triangles as three numbers of them each, into
  // `vertices` and `corners`. False when the face cannot be drawn: a malformed patch face; another
  // face with an entry or a vertex outside its table or outside the face's own vertices.
  bool FaceGeometry(int face, std::vector<PatchTessellator::Vertex>& vertices, std::vector<int>& corners) {
    if (tables.BSP_FaceType[static_cast<size_t>(face)] != PATCH_FACE) {
      if (!FaceVertices(face, numbers, corners)) return false;
      vertices.clear();
      for (int vertex : numbers) vertices.push_back(TableVertex(static_cast<size_t>(vertex)));
      return true;
    }
    if (!tessellator.TessellateFace(tables, face, vertex_table)) return false;
    vertices = tessellator.Vertices();
    corners = tessellator.Corners();
    return true;
  }

  PatchTessellator::Vertex TableVertex(size_t i) const {
    const MapTables& t = tables;
    return {{t.BSP_VertexX[i], t.BSP_VertexY[i], t.BSP_VertexZ[i]},
            {t.BSP_VertexNX[i], t.BSP_VertexNY[i], t.BSP_VertexNZ[i]},
            {t.BSP_VertexU[i], t.BSP_VertexV[i]},
            {t.BSP_VertexLightU[i], t.BSP_VertexLightV[i]},
            {static_cast<float>(t.BSP_VertexRed[i]), static_cast<float>(t.BSP_VertexGreen[i]),
             static_cast<float>(t.BSP_VertexBlue[i]), 1.0f}};
  }

  // Numbers the distinct vertices of a face's triangles in the order they are first used:
  // `vertices` receives their numbers in the file, `corners` three numbers of them a triangle.
  // False when an entry or a vertex lies outside its table or outside the face's own vertices.
  bool FaceVertices(int face, std::vector<int>& vertices, std::vector<int>& corners) {
    vertices.clear();
    corners.clear();
    const auto f = static_cast<size_t>(face);
    const int64_t first_entry = tables.BSP_FaceFirstMeshVertex[f];
    const int64_t entries = tables.BSP_FaceMeshVertexCount[f] / 3 * 3;
    const int64_t first_vertex = tables.BSP_FaceFirstVertex[f];
    const int64_t vertex_count = tables.BSP_FaceVertexCount[f];
    if (entries <= 0) return false;
    if (first_entry < 0 || first_entry + entries > static_cast<int64_t>(tables.BSP_MeshVertex.size())) return false;
    if (first_vertex < 0 || vertex_count < 0 || first_vertex + vertex_count > vertex_table) return false;
    ++epoch;
    for (int64_t entry = first_entry; entry < first_entry + entries; ++entry) {
      const int64_t offset = tables.BSP_MeshVertex[static_cast<size_t>(entry)];
      if (offset < 0 || offset >= vertex_count) return false;
      const auto vertex = static_cast<size_t>(first_vertex + offset);
      if (stamp[vertex] != epoch) {
        stamp[vertex] = epoch;
        slot[vertex] = static_cast<int>(vertices.size());
        vertices.push_back(static_cast<int>(vertex));
      }
      corners.push_back(slot[vertex]);
    }
    return true;
  }

  void Plan(const TBSP& bsp) {
    vertex_table = bsp.BSP_VertexCount;
    std::map<GroupKey, int> group_of;
    std::vector<PatchTessellator::Vertex> vertices;
    std::vector<int> corners;
    tables.ForEachDrawnFace(bsp.BSP_ModelCount, bsp.BSP_FaceCount, bsp.PatchSubdivisions() > 0, [&](int face) {
      const Material* material = FaceMaterial(face);
      if (!material || !FaceGeometry(face, vertices, corners)) return;
      if (static_cast<int>(vertices.size()) > SURFACE_VERTEX_LIMIT) return;
      const int lightmap = FaceLightmap(face, *material);
      const GroupKey key{tables.BSP_FaceTexture[static_cast<size_t>(face)], lightmap < 0 ? -1 : atlas.PageOf(lightmap)};
      auto [found, added] = group_of.emplace(key, static_cast<int>(groups.size()));
      if (added) groups.push_back({key, {{0, 0}}});
      Group& group = groups[static_cast<size_t>(found->second)];
      if (group.surfaces.back().first + static_cast<int>(vertices.size()) > SURFACE_VERTEX_LIMIT) {
        group.surfaces.emplace_back(0, 0);
      }
      group.surfaces.back().first += static_cast<int>(vertices.size());
      group.surfaces.back().second += static_cast<int>(corners.size() / 3);
      faces.push_back({face, found->second});
    });
  }

  // The brush of a group's surfaces, and of their lightmap pass where there is one.
  TBrush SurfaceBrush(const Group& group) {
    TBrush brush;
    const Material& material = map.materials[static_cast<size_t>(group.key.texture)];
    if (material.kind == Material::Kind::FLAT) {
      if (material.translucent) brush.BrushAlpha(FOG_ALPHA);
      // Every vertex has the one colour, so each triangle takes its colour whole instead of
      // blending it across: a third less work on the sky, which may fill half the picture.
      brush.BrushFX(FX_VERTEX_COLORS | FX_FLAT_SHADED);
      return brush;
    }
    // The lightmap goes first and the texture last: the last layer decides the alpha test. A
    // face without a lightmap has the texture alone, doubling its vertex colours.
    int layer = 0;
    if (multitexture && group.key.page >= 0) {
      if (TTexture* light = lightmap_pages[static_cast<size_t>(group.key.page)]) brush.BrushTexture(light, 0, layer++);
    }
    if (TTexture* texture = ImageTexture(material)) brush.BrushTexture(texture, 0, layer);
    int fx = material.two_sided ? FX_NO_CULLING : 0;
    if (group.key.page < 0) fx |= FX_VERTEX_COLORS;
    switch (material.blend) {
      case ShaderScripts::Blend::ADD: brush.BrushBlend(BLEND_ADD); break;
      case ShaderScripts::Blend::FILTER: brush.BrushBlend(BLEND_MULTIPLY); break;
      case ShaderScripts::Blend::ALPHA:
        brush.BrushBlend(BLEND_ALPHA);
        fx |= FX_FORCE_ALPHA;
        break;
      case ShaderScripts::Blend::OPAQUE: break;
    }
    brush.BrushFX(fx);
    return brush;
  }

  void Fill() {
    // Surfaces are made group by group, so each group's surfaces lie together in the list.
    struct Target {
      std::vector<TSurface*> surfaces;
      std::vector<TSurface*> passes;
      size_t current = 0;
    };
    std::vector<Target> targets(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      const TBrush brush = SurfaceBrush(groups[g]);
      const bool pass = map.lightmap_pass && groups[g].key.page >= 0;
      TBrush pass_brush;
      if (pass) {
        if (TTexture* light = lightmap_pages[static_cast<size_t>(groups[g].key.page)]) pass_brush.BrushTexture(light, 0, 0);
        pass_brush.BrushBlend(BLEND_MULTIPLY);
      }
      for (const auto& [vertices, triangles] : groups[g].surfaces) {
        TSurface* surface = MeshOf(groups[g])->CreateSurface(&brush);
        surface->ReserveSurface(vertices, triangles);
        targets[g].surfaces.push_back(surface);
        if (!pass) continue;
        TSurface* twin = map.lightmap_pass->CreateSurface(&pass_brush);
        twin->ReserveSurface(vertices, triangles);
        targets[g].passes.push_back(twin);
      }
    }
    std::vector<PatchTessellator::Vertex> vertices;
    std::vector<int> corners;
    for (const PlannedFace& planned : faces) {
      FaceGeometry(planned.face, vertices, corners);
      Target& target = targets[static_cast<size_t>(planned.group)];
      const Group& group = groups[static_cast<size_t>(planned.group)];
      if (target.surfaces[target.current]->no_verts + static_cast<int>(vertices.size()) > group.surfaces[target.current].first) {
        ++target.current;
      }
      const int lightmap = FaceLightmap(planned.face, map.materials[static_cast<size_t>(group.key.texture)]);
      TSurface* surface = target.surfaces[target.current];
      map.face_runs[surface].emplace_back(surface->no_tris, planned.face);
      AddFace(*surface, group, lightmap, vertices, corners, false);
      if (!target.passes.empty()) AddFace(*target.passes[target.current], group, lightmap, vertices, corners, true);
    }
  }

  // The sky's faces go into a mesh of their own, drawn before everything else without depth:
  // behind everything, and cheaper for a software renderer, as they may fill the window.
  TMesh* MeshOf(const Group& group) {
    if (!map.materials[static_cast<size_t>(group.key.texture)].sky) return map.mesh;
    if (!sky) {
      sky = TMesh::CreateMesh(map.mesh);
      sky->EntityFX(MESH_FX);
      sky->EntityOrder(1);
    }
    return sky;
  }

  void AddFace(TSurface& surface, const Group& group, int lightmap, const std::vector<PatchTessellator::Vertex>& vertices,
               const std::vector<int>& corners, bool pass) const {
    const Material& material = map.materials[static_cast<size_t>(group.key.texture)];
    const int base = surface.no_verts;
    for (const PatchTessellator::Vertex& v : vertices) {
      // Engine axes are y-up: (file x, file z, file y).
      const int added = surface.AddVertex(v.position[0], v.position[2], v.position[1], v.uv[0], v.uv[1], 0);
      std::array<float, 2> light_uv{v.lightmap_uv[0], v.lightmap_uv[1]};
      if (lightmap >= 0) light_uv = atlas.PageCoordinates(lightmap, light_uv[0], light_uv[1]);
      surface.VertexTexCoords(added, light_uv[0], light_uv[1], 0, LIGHTMAP_UV_SET);
      surface.VertexNormal(added, v.normal[0], v.normal[2], v.normal[1]);
      if (pass) continue;  // the pass keeps white: the lightmap alone multiplies
      if (material.kind == Material::Kind::FLAT) {
        surface.VertexColor(added, material.flat[0], material.flat[1], material.flat[2], material.translucent ? FOG_ALPHA : 1.0f);
      } else if (group.key.page < 0) {
        std::uint8_t rgb[3] = {ColourByte(v.color[0]), ColourByte(v.color[1]), ColourByte(v.color[2])};
        MapLightmaps::Brighten(rgb, multitexture ? COMBINED_SCALE : PASS_SCALE);
        surface.VertexColor(added, rgb[0], rgb[1], rgb[2], 1.0f);
      }
    }
    for (size_t c = 0; c < corners.size(); c += 3) {
      surface.AddTriangle(base + corners[c], base + corners[c + 1], base + corners[c + 2]);
    }
  }

  static std::uint8_t ColourByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  }

  TexturedMap& map;
  const MapTables& tables;
  bool multitexture;
  LightmapAtlas atlas;
  std::vector<int> stamp;  // per file vertex: the last face that numbered it
  std::vector<int> slot;   // and the number it got there
  int epoch = 0;
  int64_t vertex_table = 0;  // vertices the level holds
  PatchTessellator tessellator;
  std::vector<int> numbers;  // a face's vertex numbers in the file, while its geometry is read
  std::vector<Group> groups;
  std::vector<PlannedFace> faces;
  std::vector<TTexture*> lightmap_pages;
  TMesh* sky = nullptr;  // a child of the mesh, made for the first sky face
  std::map<std::pair<const Pixmap*, int>, TTexture*> textures;  // by picture (none: the checker) and flags
};

void TexturedMap::Build(const TBSP& map, bool multitexture) {
  BuildAround(map, multitexture, [](const DecodedImage&) {});
}

void TexturedMap::BuildAround(const TBSP& map, bool multitexture, const std::function<void(const DecodedImage&)>& decode) {
  MeshBuilder builder(*this, map, multitexture);
  builder.Begin(map);
  decode([&builder](const Pixmap& image, const std::string& name, bool plain, bool masked) {
    builder.UploadImage(image, name, plain, masked);
  });
  builder.Finish(map);
}

int TexturedMap::FaceAt(const TSurface* surface, int triangle) const {
  const auto runs = face_runs.find(surface);
  if (runs == face_runs.end() || triangle < 0 || triangle >= surface->no_tris) return -1;
  // The last run that begins at or before the triangle.
  const auto after = std::upper_bound(runs->second.begin(), runs->second.end(), std::pair(triangle, std::numeric_limits<int>::max()));
  return after == runs->second.begin() ? -1 : std::prev(after)->second;
}
