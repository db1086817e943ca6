// The floor for the viewer's load in a fresh process: maps the level file and writes the
// vertex data the two map meshes end up with (positions, texture coordinates, normals and
// colours of both meshes, and their triangle indices) once into arrays allocated beforehand,
// straight from the file's records, without tables, surfaces or per-vertex calls. Prints
// "Map built in Nms" as the viewer does, so that ColdStart times both the same way.
//
//   LoadBaseline MAP
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bsp/MapTextureRules.h"
#include "platform/Clock.h"

namespace {

const std::vector<std::string> EXCLUDES = {"sky", "common", "skies", "haze", "siwa_water", "sun"};

struct Lump {
  const uint8_t* data;
  int64_t length;
};

int32_t Int(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

float Float(const uint8_t* at) {
  float value;
  std::memcpy(&value, at, 4);
  return value;
}

// Arrays of one mesh, laid out as the surfaces hold them, allocated without being written.
struct MeshArrays {
  std::unique_ptr<float[]> positions, uvs, normals, colours;
  std::unique_ptr<uint16_t[]> indices;
  size_t vertices = 0;

  explicit MeshArrays(size_t capacity)
      : positions(new float[capacity * 3]), uvs(new float[capacity * 2]), normals(new float[capacity * 3]),
        colours(new float[capacity * 4]), indices(new uint16_t[capacity]) {}

  void Add(const uint8_t* vertex, const float rgb[3]) {
    float* p = &positions[vertices * 3];
    p[0] = Float(vertex), p[1] = Float(vertex + 8), p[2] = -Float(vertex + 4);
    uvs[vertices * 2] = Float(vertex + 12), uvs[vertices * 2 + 1] = Float(vertex + 16);
    double nx = Float(vertex + 28), ny = Float(vertex + 36), nz = Float(vertex + 32);
    double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    double l = length > 0 ? 1.0 / length : 0.0;
    float* n = &normals[vertices * 3];
    n[0] = static_cast<float>(nx * l), n[1] = static_cast<float>(ny * l), n[2] = static_cast<float>(-nz * l);
    float* c = &colours[vertices * 4];
    c[0] = rgb[0], c[1] = rgb[1], c[2] = rgb[2], c[3] = 1;
    indices[vertices] = static_cast<uint16_t>(vertices % 65536);
    ++vertices;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: LoadBaseline MAP\n");
    return 2;
  }
  int start = Clock::Millisecs();
  int fd = open(argv[1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || status.st_size < 144) {
    std::fprintf(stderr, "LoadBaseline: cannot read %s\n", argv[1]);
    return 1;
  }
  auto size = static_cast<size_t>(status.st_size);
  const auto* file = static_cast<const uint8_t*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  auto lump = [&](int number) {
    return Lump{file + Int(file + 8 + number * 8), Int(file + 12 + number * 8)};
  };
  Lump textures = lump(1), models = lump(7), vertices = lump(10), mesh_vertices = lump(11), faces = lump(13);

  // The same faces, exclusions and class colours as the assembly; counted first so that the
  // arrays are allocated once at their final size.
  auto texture_count = textures.length / 72;
  std::vector<char> excluded(static_cast<size_t>(texture_count));
  std::vector<MapTextureRules::Color> colours(static_cast<size_t>(texture_count));
  for (int64_t t = 0; t < texture_count; ++t) {
    const char* name = reinterpret_cast<const char*>(textures.data + t * 72);
    std::string text(name, strnlen(name, 64));
    excluded[static_cast<size_t>(t)] = MapTextureRules::ExclusionCount(text, EXCLUDES) > 0;
    colours[static_cast<size_t>(t)] = MapTextureRules::ClassColor(text);
  }
  auto drawn = [&](const uint8_t* face) {
    int type = Int(face + 8);
    return (type == 1 || type == 3) && !excluded[static_cast<size_t>(Int(face))];
  };
  size_t total = 0;
  for (int64_t m = 0; m < models.length / 40; ++m) {
    int first = Int(models.data + m * 40 + 24), count = Int(models.data + m * 40 + 28);
    for (int f = first; f < first + count; ++f) {
      const uint8_t* face = faces.data + int64_t{f} * 104;
      if (drawn(face)) total += static_cast<size_t>((Int(face + 24) + 2) / 3 * 3);
    }
  }

  MeshArrays bright(total), color(total);
  const float white[3] = {1, 1, 1};
  for (int64_t m = 0; m < models.length / 40; ++m) {
    int first = Int(models.data + m * 40 + 24), count = Int(models.data + m * 40 + 28);
    for (int f = first; f < first + count; ++f) {
      const uint8_t* face = faces.data + int64_t{f} * 104;
      if (!drawn(face)) continue;
      const MapTextureRules::Color& c = colours[static_cast<size_t>(Int(face))];
      const float rgb[3] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
      int base = Int(face + 12), first_entry = Int(face + 20), entries = (Int(face + 24) + 2) / 3 * 3;
      for (int k = first_entry; k < first_entry + entries; ++k) {
        const uint8_t* vertex = vertices.data + (int64_t{base} + Int(mesh_vertices.data + int64_t{k} * 4)) * 44;
        bright.Add(vertex, white);
        color.Add(vertex, rgb);
      }
    }
  }
  std::printf("Vertices: %zu\n", bright.vertices);
  std::printf("Map built in %dms\n", Clock::Millisecs() - start);
  std::fflush(stdout);
  return 0;
}
