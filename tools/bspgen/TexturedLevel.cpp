/*
 * Bakes lighting into a generated landscape and packs it, with pictures and a shader script, into
 * archive entries. AddLighting appends four lightmaps, one per quarter in row-major order. It then
 * gives each face the lightmap of the quarter holding its first vertex, with lightmap coordinates
 * relative to that quarter; tree faces instead get vertex colours and no lightmap. Entries
 * generates, lights and writes the level. Then, for each texture, PicturesFor names the picture
 * files to add and appends shader text, and each picture is painted as tiles in the colour LookOf
 * picks.
 */
#include "tools/bspgen/TexturedLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace TexturedLevel {

namespace {

constexpr int TEXTURE_SIDE = 64;
constexpr int LIGHTMAPS_ACROSS = 2;  // quarters of the level, each with a lightmap of its own
constexpr int JPEG_QUALITY = 90;

using Colour = std::array<uint8_t, 3>;

struct Look {
  const char* word;
  Colour colour;
};

// Picture colours by a word of the texture name; the first word found decides.
constexpr Look LOOKS[] = {
    {"dirt_grass", {96, 120, 64}}, {"sand", {200, 180, 120}}, {"moss", {80, 110, 60}},
    {"cliff", {120, 110, 100}},    {"siwa", {40, 90, 150}},   {"water", {40, 80, 140}},
    {"bark", {90, 60, 40}},        {"leaves", {50, 120, 50}}, {"roof", {150, 50, 40}},
    {"road", {90, 90, 90}},        {"bridge", {150, 140, 130}}, {"wall", {200, 190, 170}},
    {"sky", {110, 150, 220}},
};

// Scans LOOKS in table order, so a name containing both "sand" and "moss" gets sand's colour. A
// name matching no word gets mid grey.
Colour LookOf(const std::string& name) {
  for (const Look& look : LOOKS) {
    if (name.find(look.word) != std::string::npos) return look.colour;
  }
  return {128, 128, 128};
}

// A picture of tiles with darker joints and a little grain, in the given colour.
std::vector<uint8_t> TilePicture(Colour colour) {
  std::vector<uint8_t> rgba(static_cast<size_t>(TEXTURE_SIDE * TEXTURE_SIDE * 4));
  for (int y = 0; y < TEXTURE_SIDE; ++y) {
    for (int x = 0; x < TEXTURE_SIDE; ++x) {
      const bool joint = x % 16 == 0 || y % 16 == 0;
      // The remainder is 0 to 22, so the grain runs from -11 to 11.
      const int grain = static_cast<int>((x * 73 + y * 151 + x * y * 7) % 23) - 11;
      uint8_t* pixel = &rgba[static_cast<size_t>((y * TEXTURE_SIDE + x) * 4)];
      for (size_t c = 0; c < 3; ++c) {
        // Joints get 3/5 of the colour, e.g. 200 becomes 120 before grain. The clamp keeps sums
        // such as 250 + 11 inside 0 to 255.
        const int value = (joint ? colour[c] * 3 / 5 : colour[c]) + grain;
        pixel[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
      }
      pixel[3] = 255;
    }
  }
  return rgba;
}

// Callback for stb's write-to-function API: each chunk the encoder produces is appended to the
// vector passed as context.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Light of a lightmap texel at level position (x, y): soft hills of light between 40 and 110,
// a little warmer in red.
Colour Light(float x, float y) {
  // sin times cos lies in [-1, 1], so wave lies in [0, 1]. At (0, 0) the sine is 0, so wave is 0.5
  // and level is 40 + 35 = 75, giving (83, 79, 75).
  const float wave = 0.5f + 0.5f * std::sin(x / 700.0f) * std::cos(y / 900.0f);
  const int level = 40 + static_cast<int>(70.0f * wave);
  return {static_cast<uint8_t>(level + 8), static_cast<uint8_t>(level + 4), static_cast<uint8_t>(level)};
}

void AddLightmaps(BspWriter& level, float half_x, float half_y) {
  const int side = BspWriter::LIGHTMAP_SIDE;
  for (int quarter = 0; quarter < LIGHTMAPS_ACROSS * LIGHTMAPS_ACROSS; ++quarter) {
    // Quarter 3 gives column 1 and row 1, so x0 = 0 and y0 = 0, and that lightmap covers [0,
    // half_x) by [0, half_y).
    const float x0 = -half_x + static_cast<float>(quarter % LIGHTMAPS_ACROSS) * half_x;
    const float y0 = -half_y + static_cast<float>(quarter / LIGHTMAPS_ACROSS) * half_y;
    for (int t = 0; t < side; ++t) {
      for (int s = 0; s < side; ++s) {
        // Samples are taken at texel centres. Texels are appended as RGB bytes, row t by row, side
        // * side per quarter.
        const Colour light = Light(x0 + (static_cast<float>(s) + 0.5f) * half_x / side,
                                   y0 + (static_cast<float>(t) + 0.5f) * half_y / side);
        level.lightmaps.insert(level.lightmaps.end(), light.begin(), light.end());
      }
    }
  }
}

struct Picture {
  std::string file;
  bool jpeg;
};

// The picture files the archive holds for a texture name, and the shader text that points at
// them where the name is not the file.
std::vector<Picture> PicturesFor(const std::string& name, size_t number, std::string& script) {
  // Checks run in this order and the first match returns, so a name containing both "sky" and
  // "road" is treated as sky. Only sky, haze, road and wall names add shader text.
  if (name.find("common/") != std::string::npos || name.find("sun") != std::string::npos) return {};
  if (name.find("door") != std::string::npos) return {};  // missing on purpose
  if (name.find("sky") != std::string::npos) {
    script += name + "\n{\n  qer_editorimage " + name + "_editor.jpg\n  surfaceparm sky\n  surfaceparm noimpact\n"
              "  skyparms - 512 -\n}\n\n";
    return {{name + "_editor.jpg", true}};
  }
  if (name.find("haze") != std::string::npos) {
    script += name + "\n{\n  surfaceparm fog\n  surfaceparm trans\n  fogparms ( 0.6 0.55 0.5 ) 1024\n}\n\n";
    return {};
  }
  if (name.find("road") != std::string::npos) {
    script += name + "\n{\n  {\n    map $lightmap\n  }\n  {\n    map textures/roads/cobbles.tga\n"
              "    blendFunc filter\n  }\n}\n\n";
    return {{"textures/roads/cobbles.tga", false}};
  }
  if (name.find("wall") != std::string::npos) {
    script += name + "\n{\n  qer_editorimage textures/village/plaster.jpg\n  {\n    map textures/village/plaster_gone.tga\n"
              "  }\n  {\n    map $lightmap\n    blendFunc filter\n  }\n}\n\n";
    return {{"textures/village/plaster.jpg", true}};
  }
  // Other names take their picture straight from the name, alternating by texture number: odd
  // numbers get .jpg, even numbers .tga.
  const bool jpeg = number % 2 == 1;
  return {{name + (jpeg ? ".jpg" : ".tga"), jpeg}};
}

}  // namespace

std::vector<uint8_t> EncodeTga(int width, int height, const std::vector<uint8_t>& rgba, bool run_length) {
  std::vector<uint8_t> bytes;
  // This is a global of stb's, so it is set on every call to keep an earlier setting from carrying
  // over.
  stbi_write_tga_with_rle = run_length ? 1 : 0;
  stbi_write_tga_to_func(Append, &bytes, width, height, 4, rgba.data());
  return bytes;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality) {
  std::vector<uint8_t> bytes;
  stbi_write_jpg_to_func(Append, &bytes, width, height, 4, rgba.data(), quality);
  return bytes;
}

void AddLighting(BspWriter& level, float half_x, float half_y) {
  AddLightmaps(level, half_x, half_y);
  for (auto& face : level.faces) {
    // Faces without vertices are skipped, because the first vertex picks the quarter.
    if (face.vertex_count <= 0) continue;
    const auto first = static_cast<size_t>(face.first_vertex);
    const std::string& texture = level.textures[static_cast<size_t>(face.texture)].name;
    if (texture.find("tree") != std::string::npos) {
      // Trees carry their light in their vertex colours, as models in real levels do.
      face.lightmap = -1;
      for (size_t v = first; v < first + static_cast<size_t>(face.vertex_count); ++v) {
        const Colour light = Light(level.vertices[v].position[0], level.vertices[v].position[1]);
        level.vertices[v].color = {light[0], light[1], light[2], 255};
      }
      continue;
    }
    const auto& corner = level.vertices[first].position;
    // A corner exactly at x = half_x gives 2, which is clamped to 1; positions below -half_x clamp
    // to column 0.
    const int column = std::clamp(static_cast<int>((corner[0] + half_x) / half_x), 0, LIGHTMAPS_ACROSS - 1);
    const int row = std::clamp(static_cast<int>((corner[1] + half_y) / half_y), 0, LIGHTMAPS_ACROSS - 1);
    face.lightmap = row * LIGHTMAPS_ACROSS + column;
    const float x0 = -half_x + static_cast<float>(column) * half_x;
    const float y0 = -half_y + static_cast<float>(row) * half_y;
    for (size_t v = first; v < first + static_cast<size_t>(face.vertex_count); ++v) {
      const auto& position = level.vertices[v].position;
      // A vertex at x0 gets 0 and one at x0 + half_x gets 1. Vertices lying outside the first
      // vertex's quarter fall outside [0, 1].
      level.vertices[v].lightmap_uv = {(position[0] - x0) / half_x, (position[1] - y0) / half_y};
    }
  }
}

std::vector<PakWriter::Entry> Entries(const Landscape::Settings& settings, const std::string& name) {
  BspWriter level = Landscape::Generate(settings);
  // Lightmaps and shaders are the first game's: the level is one of its own.
  level.version = 46;
  AddLighting(level, settings.half_x, settings.half_y);
  std::vector<PakWriter::Entry> entries;
  entries.push_back({"maps/" + name + ".bsp", level.Write(), true});
  std::string script = "// Shaders of the generated level\n\n";
  for (size_t number = 0; number < level.textures.size(); ++number) {
    const std::string& texture = level.textures[number].name;
    for (const Picture& picture : PicturesFor(texture, number, script)) {
      const auto pixels = TilePicture(LookOf(texture));
      // JPEG files are stored, as they gain nothing from deflating; TGA files alternate between
      // plain and run-length encoded.
      if (picture.jpeg) {
        entries.push_back({picture.file, EncodeJpeg(TEXTURE_SIDE, TEXTURE_SIDE, pixels, JPEG_QUALITY), false});
      } else {
        // TGA files only arise for even texture numbers, and run-length encoding is used when
        // number % 4 == 0: numbers 0, 4 and 8 are RLE, while 2 and 6 are plain.
        entries.push_back({picture.file, EncodeTga(TEXTURE_SIDE, TEXTURE_SIDE, pixels, number % 4 == 0), true});
      }
    }
  }
  entries.push_back({"scripts/generated.shader", std::vector<uint8_t>(script.begin(), script.end()), true});
  return entries;
}

}  // namespace TexturedLevel
