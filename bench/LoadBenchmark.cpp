// Loading speed of a level at the scale of a real game level in a warm process, each stage
// against a baseline measured in the same run: parsing against reading the file into memory,
// and the assembly of the map meshes against writing the same vertex data straight into
// preallocated arrays. It shows where a load's time goes; what a user feels is the first load
// in a fresh process, which ColdStart measures and which decides: a process that loads again
// and again has its memory mapped already and hides much of a first load's cost.
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "bsp/MapTables.h"
#include "bsp/MapTextureRules.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "platform/FileSystem.h"
#include "tools/bspgen/Landscape.h"

namespace {

constexpr int RUNS = 9;
const std::vector<std::string> EXCLUDES = {"sky", "common", "skies", "haze", "siwa_water", "sun"};

// Runs `work` with standard output sent nowhere, so the loading report does not skew timings.
void Silently(const std::function<void()>& work) {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), STDOUT_FILENO);
  work();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::fclose(sink);
}

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The vertex data of both map meshes, written straight into arrays sized beforehand: what the
// assembly produces, without surfaces, growth or per-vertex calls.
struct FlatMeshes {
  std::vector<float> positions, uvs, normals, colours;
  size_t vertices = 0;

  explicit FlatMeshes(size_t capacity)
      : positions(capacity * 3), uvs(capacity * 2), normals(capacity * 3), colours(capacity * 4) {}

  void Add(const MapTables& t, int i, const MapTextureRules::Color& rgb) {
    float* p = &positions[vertices * 3];
    p[0] = t.BSP_VertexX[i], p[1] = t.BSP_VertexZ[i], p[2] = -t.BSP_VertexY[i];
    uvs[vertices * 2] = t.BSP_VertexU[i], uvs[vertices * 2 + 1] = t.BSP_VertexV[i];
    double nx = t.BSP_VertexNX[i], ny = t.BSP_VertexNZ[i], nz = t.BSP_VertexNY[i];
    double l = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
    float* n = &normals[vertices * 3];
    n[0] = static_cast<float>(nx * l), n[1] = static_cast<float>(ny * l), n[2] = static_cast<float>(-nz * l);
    float* c = &colours[vertices * 4];
    c[0] = rgb.r / 255.0f, c[1] = rgb.g / 255.0f, c[2] = rgb.b / 255.0f, c[3] = 1;
    ++vertices;
  }
};

void AssembleFlat(const TBSP& map, FlatMeshes& bright, FlatMeshes& color) {
  const MapTables& t = map.Tables();
  bright.vertices = color.vertices = 0;
  for (int m = 0; m < map.BSP_ModelCount; ++m) {
    for (int f = t.BSP_ModelFirstFace[m]; f <= t.BSP_ModelLastFace[m]; ++f) {
      if (t.BSP_FaceType[f] != 1 && t.BSP_FaceType[f] != 3) continue;
      const std::string& name = t.BSP_TextureName[t.BSP_FaceTexture[f]];
      if (MapTextureRules::ExclusionCount(name, EXCLUDES) > 0) continue;
      MapTextureRules::Color rgb = MapTextureRules::ClassColor(name);
      int first = t.BSP_FaceFirstMeshVertex[f], last = first + t.BSP_FaceMeshVertexCount[f] - 1;
      for (int k = first; k <= last; k += 3) {
        for (int c = 0; c < 3; ++c) {
          int i = t.BSP_FaceFirstVertex[f] + t.BSP_MeshVertex[k + c];
          bright.Add(t, i, {255, 255, 255});
          color.Add(t, i, rgb);
        }
      }
    }
  }
}

void PrintRow(const char* stage, double ms, const char* note = "") {
  std::printf("  %-34s %9.2f ms %s\n", stage, ms, note);
}

}  // namespace

int main() {
  auto temp = std::filesystem::temp_directory_path();
  auto path = temp / ("tarvik-large-" + std::to_string(getpid()) + ".bsp");
  // The same level without its models lump: every lump is parsed as before, but the assembly
  // finds no faces to build, so loading it measures the parse alone.
  auto parse_only_path = temp / ("tarvik-large-parse-" + std::to_string(getpid()) + ".bsp");
  BspWriter level = Landscape::Generate(Landscape::LargeSettings());
  auto lumps = level.EncodeLumps();
  lumps[BspWriter::MODELS].clear();
  if (!level.WriteFile(path.string()) || !BspWriter::WriteBytes(parse_only_path.string(), level.Assemble(lumps))) {
    std::fprintf(stderr, "cannot write the large level to %s\n", temp.c_str());
    return 1;
  }

  // The baseline reads into a new buffer each time, as the loader does.
  std::vector<uint8_t> bytes;
  std::string error;
  double read_ms = BenchTiming::MedianMs(RUNS, [&] { std::vector<uint8_t>().swap(bytes); },
                            [&] { FileSystem::ReadWholeFile(path.string(), TBSP::BSP_MAX_FILE_SIZE, bytes, error); });

  std::unique_ptr<TBSP> map;
  auto fresh_map = [&] {
    map = std::make_unique<TBSP>();
    map->BSP_TextureExcludes = EXCLUDES;
  };
  double parse_ms = BenchTiming::MedianMs(RUNS, fresh_map, [&] { Silently([&] { map->LoadBSP(parse_only_path.string()); }); });
  double total_ms = BenchTiming::MedianMs(RUNS, fresh_map, [&] { Silently([&] { map->LoadBSP(path.string()); }); });

  // The assembly alone, again and again on the tables of the last load; each replaces the meshes
  // of the one before, which are freed beforehand.
  auto free_meshes = [&] {
    map->bright_mesh.Free();
    map->color_mesh.Free();
  };
  double assembly_ms = BenchTiming::MedianMs(RUNS, free_meshes, [&] { Silently([&] { map->Q3BSP_AssembleModel(); }); });
  TMesh* bright_mesh = map->bright_mesh.get();

  // The baseline writes as many vertices as the assembly made, into arrays of just that size.
  size_t capacity = static_cast<size_t>(bright_mesh->CountVertices());
  if (capacity == 0) {
    std::fprintf(stderr, "the assembly alone built no vertices\n");
    return 1;
  }
  FlatMeshes bright(capacity), color(capacity);
  double flat_ms = BenchTiming::MedianMs(RUNS, [] {}, [&] { AssembleFlat(*map, bright, color); });

  std::printf("Large level: %.1f MB, %d vertices, %d faces, %d models -> %d triangles in %d surfaces\n",
              static_cast<double>(bytes.size()) / (1024.0 * 1024.0), map->BSP_VertexCount, map->BSP_FaceCount,
              map->BSP_ModelCount, bright_mesh->CountTriangles(), CountSurfaces(bright_mesh));
  std::printf("Median of %d runs:\n", RUNS);
  PrintRow("read file into memory (baseline)", read_ms);
  PrintRow("parse (load without faces to build)", parse_ms);
  PrintRow("assembly alone", assembly_ms);
  PrintRow("flat arrays (baseline)", flat_ms);
  PrintRow("total LoadBSP", total_ms);
  std::printf("  %-34s %9.2f    (warm; ColdStart decides)\n", "parse / read", parse_ms / read_ms);
  std::printf("  %-34s %9.2f    (warm; ColdStart decides)\n", "assembly / flat arrays", assembly_ms / flat_ms);
  std::printf("  %-34s %9.1f MB (target: under 400)\n", "peak memory", PeakMemoryMb());

  map.reset();
  std::filesystem::remove(path);
  std::filesystem::remove(parse_only_path);
  return 0;
}
