#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bsp/MapLightmaps.h"
#include "bsp/ShaderScripts.h"
#include "platform/Pixmap.h"

class BinaryStream;
class GameArchives;
class TBSP;
class TMesh;
class TSurface;
class TTexture;

// The loaded level as its players see it: every polygon and mesh face with its texture from the
// game's archives and the level's baked lighting, in a mesh of its own beside the two map meshes.
//
// Textures are found as the games find them: a texture name is looked up among the shaders of
// the game's scripts (scripts/*.shader), whose first image stage, or else whose editor image,
// names the picture; failing that the name itself is tried as a .tga and then as a .jpg file.
// A texture that cannot be found or decoded is drawn with a magenta and black checker. Shaders
// of sky and fog, and shaders without an image stage, are drawn flat in the average colour of
// their editor image (fog translucent); faces the games never draw (nodraw) are left out. The sky
// lies behind everything, as the games draw it at infinity: its faces are drawn first, into a
// child of the mesh, and hide nothing.
//
// Lightmapped faces are drawn as lightmap x texture x 4 (the games' overbright scaling: the
// lightmap doubled with its hue kept in the first texture unit, the texture doubling again in the
// second unit's combiner); faces without a lightmap as vertex colour x texture, scaled the same
// way. Without multitexturing the lightmap is laid over in a second, multiplying pass with the
// lightmap brightened four times.
//
// Use: ReadShaders (needs only the game's archives, so it may run while the level loads), then
// Prepare (reads and decodes, no graphics needed), then Build once graphics are open; or, with
// graphics open, PrepareAndBuild.
class TexturedMap {
public:
  static constexpr int64_t MAX_SCRIPT_FILE = int64_t{8} << 20;
  static constexpr int MAX_IMAGE_SIDE = 8192;

  // What a texture record of the level is drawn as.
  struct Material {
    enum class Kind { IMAGE, FLAT, HIDDEN };
    Kind kind = Kind::IMAGE;
    int image = -1;        // index into images; -1 draws the checker
    std::array<std::uint8_t, 3> flat{128, 128, 128};  // grey unless a picture or fog gives another
    bool translucent = false;  // fog
    bool sky = false;
    bool alpha_test = false;
    bool two_sided = false;
    ShaderScripts::Blend blend = ShaderScripts::Blend::OPAQUE;
    // Whether a face the mesh may draw has this texture. An unused record's picture is neither
    // read nor counted in the report: levels keep pictures for faces that are not drawn here.
    bool used = true;
    std::string shader_script;  // the script that defines the record's shader; empty for none
  };

  // Counts for the report.
  struct Counts {
    int archives = 0;
    int shaders = 0;
    int images = 0;     // pictures decoded for drawing
    int missing = 0;    // texture records drawn with the checker
    int flat = 0;       // texture records drawn in one colour
    int lightmaps = 0;
  };

  // Reads every shader script of the game's archives (scripts/*.shader, in the order of their
  // names, a later definition replacing an earlier one).
  void ReadShaders(const GameArchives& archives);
  // Finds and decodes what the loaded `map` needs, after ReadShaders: its textures through `archives`, its lightmaps
  // from `level`, the bytes it was loaded from (`level_path` names them in errors). Raises
  // MapLoadError when the lightmap lump lies outside the level; a texture that cannot be read
  // only counts as missing.
  void Prepare(const TBSP& map, const std::string& level_path, BinaryStream& level, const GameArchives& archives);
  // Uploads the textures and lightmaps and builds the mesh, placed like the map meshes. Needs
  // open graphics. Without `multitexture` the lightmaps go into a second mesh drawn over it.
  void Build(const TBSP& map, bool multitexture);
  // Prepare and Build in one, faster: each texture is uploaded as soon as it is decoded, while
  // the other cores decode the next ones.
  void PrepareAndBuild(const TBSP& map, const std::string& level_path, BinaryStream& level,
                       const GameArchives& archives, bool multitexture);
  // The report's lines, laid out like the assembly's.
  void PrintReport(int milliseconds) const;

  const Counts& Report() const { return counts; }
  const std::vector<Material>& Materials() const { return materials; }
  // The name of each decoded image, as the archive spells it.
  const std::vector<std::string>& ImageNames() const { return image_names; }
  const Pixmap& Image(int index) const { return *images[static_cast<size_t>(index)]; }
  TMesh* Mesh() const { return mesh; }
  // The lightmap pass drawn over Mesh() where multitexturing is missing; none otherwise.
  TMesh* LightmapPass() const { return lightmap_pass; }
  // The face of the level that triangle `triangle` (from 0) of a surface of Mesh() was made
  // from; -1 for another surface or a triangle past its last.
  int FaceAt(const TSurface* surface, int triangle) const;
  // How a face with texture record `texture` is drawn, in a few words: its shader's script and
  // its picture, or why it is drawn flat, or that its picture is missing.
  std::string DrawnAs(int texture) const;

  // The checker that stands for a missing texture: 8 x 8 texel cells of magenta and black.
  static Pixmap Checker();

private:
  class Resolver;
  class MeshBuilder;
  // Receives a picture decoded whole as soon as it is there, with its file's name and whether it
  // is drawn without and with an alpha test.
  using DecodedImage = std::function<void(const Pixmap& image, const std::string& name, bool plain, bool masked)>;

  // Finds every texture record's material, starts decoding their pictures on the other cores
  // and reads the lightmaps meanwhile.
  void StartPreparing(const TBSP& map, const std::string& level_path, BinaryStream& level, Resolver& resolver);
  // Builds as Build does, running `decode` once the surfaces are planned with the upload that
  // takes what it decodes.
  void BuildAround(const TBSP& map, bool multitexture, const std::function<void(const DecodedImage&)>& decode);

  static std::vector<bool> UsedTextures(const TBSP& map);
  void CountForReport(const GameArchives& archives);

  ShaderScripts shaders;
  MapLightmaps lightmaps;
  std::vector<Material> materials;  // one per texture record of the level
  std::vector<std::unique_ptr<Pixmap>> images;
  std::vector<std::string> image_names;
  Counts counts;
  TMesh* mesh = nullptr;
  TMesh* lightmap_pass = nullptr;
  // For each surface of the mesh, where each face's triangles begin: (first triangle, face), in
  // the order the faces were added.
  std::unordered_map<const TSurface*, std::vector<std::pair<int, int>>> face_runs;
};
