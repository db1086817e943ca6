#include "bsp/TexturedMap.h"

// Finding and decoding what the textured level needs, and its report.

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <span>

#include "bsp/MapTables.h"
#include "bsp/ReportFormat.h"
#include "bsp/TBSP.h"
#include "platform/BinaryStream.h"
#include "platform/Console.h"
#include "platform/GameArchives.h"
#include "platform/ImageDecoders.h"
#include "platform/JobQueue.h"
#include "platform/Parallel.h"

namespace {

// Surface flags and content bits of the games' texture records.
constexpr int SURF_SKY = 0x4;
constexpr int SURF_NODRAW = 0x80;
constexpr int CONTENTS_FOG = 0x40;

constexpr int CHECKER_SIDE = 64;
constexpr int CHECKER_CELL = 8;

// The files a picture name may stand for, in the order the games try them: the name as written
// when it has an extension of another kind, then as .tga, then as .jpg.
std::vector<std::string> ImageFileNames(const std::string& name) {
  const std::string stem = ShaderScripts::Key(name);
  std::vector<std::string> names;
  const size_t dot = name.find_last_of('.');
  const bool other_extension = dot != std::string::npos && name.find('/', dot) == std::string::npos &&
                               ShaderScripts::Key(name).size() == name.size();
  if (other_extension) names.push_back(name);
  names.push_back(stem + ".tga");
  names.push_back(stem + ".jpg");
  return names;
}

std::array<std::uint8_t, 3> AverageColour(const Pixmap& image) {
  std::uint64_t sum[3] = {0, 0, 0};
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* pixel = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, pixel += Pixmap::BYTES_PER_PIXEL) {
      for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>(image.Width()) * static_cast<std::uint64_t>(image.Height());
  std::array<std::uint8_t, 3> colour{};
  for (int c = 0; c < 3; ++c) colour[static_cast<size_t>(c)] = static_cast<std::uint8_t>(count > 0 ? sum[c] / count : 0);
  return colour;
}

void PrintReportLine(const std::string& label, int count) {
  Console::PrintLine(PadRight(label, 14, " ") + PadLeft(GroupThousands(std::to_string(count)), 12, " "));
}

}  // namespace

// Turns texture names into materials. Each material asks for a picture by the files that may
// hold it, in order; the files are then read and decoded, each once, on every core, and each
// picture takes the first of its files that decoded.
class TexturedMap::Resolver {
public:
  Resolver(TexturedMap& map, const GameArchives& archives) : map(map), archives(archives) {}

  // The material of a texture record; its `image` names a picture asked for (see FinishDecoding), except
  // for a hidden one, which asks for none. The picture of a record no drawn face `used` has no
  // files to be read from.
  Material Resolve(const std::string& name, int surface_flags, int contents, bool used) {
    Material material;
    material.used = used;
    const ShaderScripts::Shader* shader = map.shaders.Find(name);
    if (shader) material.shader_script = shader->script;
    if ((surface_flags & SURF_NODRAW) != 0 || (shader && shader->nodraw)) {
      material.kind = Material::Kind::HIDDEN;
      return material;
    }
    const bool sky = (surface_flags & SURF_SKY) != 0 || (shader && shader->sky);
    const bool fog = (contents & CONTENTS_FOG) != 0 || (shader && shader->fog);
    std::vector<std::string> files;
    if (sky || fog || (shader && shader->image.empty())) {
      // Drawn flat in the average colour of its editor image, else of its own picture, else
      // of the fog, else grey.
      material.kind = Material::Kind::FLAT;
      material.translucent = fog;
      material.sky = sky && !fog;
      if (shader) AddFiles(files, shader->editor_image);
      AddFiles(files, name);
      if (shader && shader->has_fog_colour) {
        for (size_t c = 0; c < 3; ++c) material.flat[c] = static_cast<std::uint8_t>(shader->fog_colour[c] * 255.0f + 0.5f);
      }
    } else {
      if (shader) {
        material.alpha_test = shader->alpha_test;
        material.two_sided = shader->two_sided;
        material.blend = shader->blend;
        AddFiles(files, shader->image);
        AddFiles(files, shader->editor_image);
      }
      AddFiles(files, name);
    }
    if (!used) files.clear();
    material.image = static_cast<int>(pictures.size());
    pictures.push_back({std::move(files), material.kind == Material::Kind::IMAGE, material.alpha_test});
    return material;
  }

  // Starts reading and decoding each picture's first file on the other cores.
  void StartDecoding() {
    chosen.assign(pictures.size(), 0);
    first_round = Wanted();
    first_results = std::vector<std::unique_ptr<Pixmap>>(first_round.size());
    first_uses.assign(first_round.size(), {false, false});
    for (size_t p = 0; p < pictures.size(); ++p) {
      const std::string* file = Chosen(p);
      if (!file || !pictures[p].whole) continue;
      const auto i = static_cast<size_t>(std::lower_bound(first_round.begin(), first_round.end(), Of(p, *file)) -
                                         first_round.begin());
      (pictures[p].alpha_test ? first_uses[i].second : first_uses[i].first) = true;
    }
    first_decoding = std::make_unique<JobQueue>(static_cast<int>(first_round.size()), [this](int i) {
      first_results[static_cast<size_t>(i)] = DecodeFile(first_round[static_cast<size_t>(i)]);
    });
  }

  // Decodes what is left, helping with the first files, and hands every picture decoded whole
  // from its first file to `decoded_image` as soon as it is there. A picture whose file did not
  // decode goes on to its next file. Then points every material at its image (-1 when none of
  // its files decoded); flat materials take their image's average colour.
  void FinishDecoding(const DecodedImage& decoded_image = {}) {
    for (int i; (i = first_decoding->NextFinished()) >= 0;) {
      const auto n = static_cast<size_t>(i);
      const auto [plain, masked] = first_uses[n];
      if (first_results[n] && (plain || masked) && decoded_image) {
        decoded_image(*first_results[n], first_round[n].file, plain, masked);
      }
    }
    first_decoding.reset();
    Register(first_round, first_results);
    for (std::vector<Request> wanted; !(wanted = Wanted()).empty();) {
      std::vector<std::unique_ptr<Pixmap>> results(wanted.size());
      ParallelFor(static_cast<int>(wanted.size()),
                  [&](int i) { results[static_cast<size_t>(i)] = DecodeFile(wanted[static_cast<size_t>(i)]); });
      Register(wanted, results);
    }
    for (Material& material : map.materials) {
      if (material.kind == Material::Kind::HIDDEN) continue;
      const auto p = static_cast<size_t>(material.image);
      const std::string* file = Chosen(p);
      material.image = file ? decoded.at(Of(p, *file)) : -1;
      if (material.kind == Material::Kind::FLAT && material.image >= 0) {
        material.flat = AverageColour(*map.images[static_cast<size_t>(material.image)]);
      }
    }
  }

private:
  static void AddFiles(std::vector<std::string>& files, const std::string& picture) {
    if (picture.empty()) return;
    for (auto& file : ImageFileNames(picture)) files.push_back(std::move(file));
  }

  // A file to decode: the name as the archive will be asked for it, and whether it is decoded
  // whole (to be drawn) or reduced (for its average colour alone, which a JPEG file gives
  // several times faster from an eighth of its sides).
  struct Request {
    std::string key;  // lower case
    std::string file;
    bool whole;
    bool operator<(const Request& other) const { return std::tie(key, whole) < std::tie(other.key, other.whole); }
    bool operator==(const Request& other) const { return key == other.key && whole == other.whole; }
  };
  static constexpr int AVERAGE_REDUCTION = 8;

  Request Of(size_t p, const std::string& file) const {
    return {GameArchives::Lowercase(file), file, pictures[p].whole};
  }

  // The first file of picture `p`, from its `from`-th on, that the archives hold; none when no
  // further file is there.
  const std::string* Candidate(size_t p, int& from) const {
    const auto& files = pictures[p].files;
    while (from < static_cast<int>(files.size()) && !archives.Has(files[static_cast<size_t>(from)])) ++from;
    return from < static_cast<int>(files.size()) ? &files[static_cast<size_t>(from)] : nullptr;
  }

  bool Failed(const Request& request) const {
    auto found = decoded.find(request);
    return found != decoded.end() && found->second < 0;
  }

  // The file of picture `p` being tried: its first file in the archives that has not failed.
  const std::string* Chosen(size_t p) {
    const std::string* file = Candidate(p, chosen[p]);
    while (file && Failed(Of(p, *file))) file = Candidate(p, ++chosen[p]);
    return file;
  }

  // The files to decode next: those being tried that have not been decoded, each once.
  std::vector<Request> Wanted() {
    std::set<Request> wanted;
    for (size_t p = 0; p < pictures.size(); ++p) {
      const std::string* file = Chosen(p);
      if (file && !decoded.contains(Of(p, *file))) wanted.insert(Of(p, *file));
    }
    return {wanted.begin(), wanted.end()};
  }

  // Reading and decoding, on whichever thread: the archives may be read from several at once.
  std::unique_ptr<Pixmap> DecodeFile(const Request& request) const {
    std::string error;
    std::unique_ptr<ByteBlock> bytes = archives.Read(request.file, MAX_IMAGE_FILE, error);
    if (!bytes) return nullptr;
    return DecodeImage(std::span(bytes->Data(), static_cast<size_t>(bytes->Size())), request.file,
                       ImageLimits{MAX_IMAGE_SIDE}, error, request.whole ? 1 : AVERAGE_REDUCTION);
  }

  // Numbers the images decoded in the order of the files asked for, so that they come out the
  // same whichever thread finished first.
  void Register(const std::vector<Request>& files, std::vector<std::unique_ptr<Pixmap>>& results) {
    for (size_t i = 0; i < files.size(); ++i) {
      int index = -1;
      if (results[i]) {
        index = static_cast<int>(map.images.size());
        map.images.push_back(std::move(results[i]));
        map.image_names.push_back(files[i].file);
      }
      decoded.emplace(files[i], index);
    }
  }

  TexturedMap& map;
  const GameArchives& archives;
  struct Picture {
    std::vector<std::string> files;  // the files it may be in, in order
    bool whole;                      // drawn, rather than averaged
    bool alpha_test;                 // drawn with an alpha test
  };
  std::vector<Picture> pictures;
  std::vector<int> chosen;         // the file of each picture being tried
  std::map<Request, int> decoded;  // image of each file decoded, -1 when it did not decode
  // The first files of the pictures, decoded on every core while the owner goes on.
  std::vector<Request> first_round;
  std::vector<std::unique_ptr<Pixmap>> first_results;
  std::vector<std::pair<bool, bool>> first_uses;  // drawn plain, drawn with an alpha test
  std::unique_ptr<JobQueue> first_decoding;
};

void TexturedMap::ReadShaders(const GameArchives& archives) {
  for (const auto& name : archives.List("scripts/", ".shader")) {
    std::string error;
    auto bytes = archives.Read(name, MAX_SCRIPT_FILE, error);
    if (!bytes) continue;
    shaders.Add(std::string_view(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Size())), name);
  }
}

void TexturedMap::Prepare(const TBSP& map, const std::string& level_path, BinaryStream& level,
                          const GameArchives& archives) {
  Resolver resolver(*this, archives);
  StartPreparing(map, level_path, level, resolver);
  resolver.FinishDecoding();
  CountForReport(archives);
}

void TexturedMap::PrepareAndBuild(const TBSP& map, const std::string& level_path, BinaryStream& level,
                                  const GameArchives& archives, bool multitexture) {
  Resolver resolver(*this, archives);
  StartPreparing(map, level_path, level, resolver);
  BuildAround(map, multitexture, [&resolver](const DecodedImage& upload) { resolver.FinishDecoding(upload); });
  CountForReport(archives);
}

void TexturedMap::StartPreparing(const TBSP& map, const std::string& level_path, BinaryStream& level,
                                 Resolver& resolver) {
  materials.clear();
  const std::vector<bool> used = UsedTextures(map);
  const MapTables& tables = map.Tables();
  for (int texture = 0; texture < map.BSP_TextureCount; ++texture) {
    const auto i = static_cast<size_t>(texture);
    materials.push_back(resolver.Resolve(tables.BSP_TextureName[i], tables.BSP_TextureFlags[i],
                                         tables.BSP_TextureContents[i], used[i]));
  }
  resolver.StartDecoding();
  lightmaps = MapLightmaps::Read(map, level_path, level);
}

// The texture records of the faces the mesh may draw. Billboards and flares are not drawn, and a
// level's sky box pictures for them are often the largest it has.
std::vector<bool> TexturedMap::UsedTextures(const TBSP& map) {
  std::vector<bool> used(static_cast<size_t>(std::max(map.BSP_TextureCount, 0)), false);
  const MapTables& tables = map.Tables();
  tables.ForEachDrawnFace(map.BSP_ModelCount, map.BSP_FaceCount, map.PatchSubdivisions() > 0, [&](int face) {
    const int texture = tables.BSP_FaceTexture[static_cast<size_t>(face)];
    if (texture >= 0 && texture < map.BSP_TextureCount) used[static_cast<size_t>(texture)] = true;
  });
  return used;
}

void TexturedMap::CountForReport(const GameArchives& archives) {
  counts = {};
  counts.archives = archives.ArchiveCount();
  counts.shaders = shaders.Count();
  counts.lightmaps = lightmaps.Count();
  std::vector<bool> drawn(images.size(), false);
  for (const Material& material : materials) {
    if (!material.used) continue;
    if (material.kind == Material::Kind::FLAT) ++counts.flat;
    if (material.kind != Material::Kind::IMAGE) continue;
    if (material.image < 0) {
      ++counts.missing;
    } else {
      drawn[static_cast<size_t>(material.image)] = true;
    }
  }
  counts.images = static_cast<int>(std::count(drawn.begin(), drawn.end(), true));
}

// Follows the load's report, which ends in an empty line.
void TexturedMap::PrintReport(int milliseconds) const {
  Console::PrintLine("Texturing Map:");
  PrintReportLine("Archives:", counts.archives);
  PrintReportLine("Shaders:", counts.shaders);
  PrintReportLine("Images:", counts.images);
  PrintReportLine("Flat:", counts.flat);
  PrintReportLine("Missing:", counts.missing);
  PrintReportLine("Lightmaps:", counts.lightmaps);
  Console::PrintLine("");
  Console::PrintLine("Texturing done in " + std::to_string(milliseconds) + "ms");
  Console::PrintLine("");
}

std::string TexturedMap::DrawnAs(int texture) const {
  if (texture < 0 || texture >= static_cast<int>(materials.size())) return "";
  const Material& material = materials[static_cast<size_t>(texture)];
  const std::string shader = material.shader_script.empty() ? "no shader" : "shader of " + material.shader_script;
  switch (material.kind) {
    case Material::Kind::HIDDEN: return shader + ", not drawn";
    case Material::Kind::FLAT:
      if (material.sky) return shader + ", sky drawn flat";
      return shader + (material.translucent ? ", fog drawn flat and see-through" : ", drawn flat");
    case Material::Kind::IMAGE: break;
  }
  if (material.image < 0) return shader + ", picture missing: drawn as the checker";
  return shader + ", image " + image_names[static_cast<size_t>(material.image)];
}

Pixmap TexturedMap::Checker() {
  Pixmap checker(CHECKER_SIDE, CHECKER_SIDE, false);
  for (int y = 0; y < CHECKER_SIDE; ++y) {
    std::uint8_t* pixel = checker.Row(y);
    for (int x = 0; x < CHECKER_SIDE; ++x, pixel += Pixmap::BYTES_PER_PIXEL) {
      const bool magenta = ((x / CHECKER_CELL) + (y / CHECKER_CELL)) % 2 == 0;
      pixel[0] = magenta ? 255 : 0;
      pixel[1] = 0;
      pixel[2] = magenta ? 255 : 0;
      pixel[3] = 255;
    }
  }
  return checker;
}
