/*
 * Checks the demo level's packing and lighting. The archive entries from TexturedLevel::Entries
 * are looked up by name, and the shader script's text is scanned for required strings. Every entry
 * under textures/ is decoded and counted by extension. Finally, a freshly generated level gets
 * lightmaps, and each face's lightmap index is checked against its texture.
 */
#include "tools/bspgen/TexturedLevel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ImageDecoders.h"

namespace {

// Linear search by exact name. It returns a pointer into `entries`, valid only while that vector
// lives unchanged, or null when no entry matches.
const PakWriter::Entry* Find(const std::vector<PakWriter::Entry>& entries, const std::string& name) {
  auto found = std::find_if(entries.begin(), entries.end(), [&](const PakWriter::Entry& e) { return e.name == name; });
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

// The archive's pictures decode, TGA and JPEG alike, its script names what the level's textures
// need, and every face is lit by one of the four lightmaps or, for trees, by its vertex colours.
TEST(TexturedLevel, PacksTheLevelWithItsPicturesScriptAndLightmaps) {
  const auto entries = TexturedLevel::Entries(Landscape::DemoSettings(), "demo");
  ASSERT_TRUE(Find(entries, "maps/demo.bsp"));
  const auto* script = Find(entries, "scripts/generated.shader");
  ASSERT_TRUE(script);
  const std::string text(script->data.begin(), script->data.end());
  for (const char* expected : {"textures/roads/cobbles.tga", "qer_editorimage textures/village/plaster.jpg", "surfaceparm sky",
                               "fogparms ( 0.6 0.55 0.5 )"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // Any texture entry whose name does not end in .tga is counted as JPEG, so both counts rest on
  // the file extensions alone.
  int tga = 0, jpeg = 0;
  for (const auto& entry : entries) {
    if (!entry.name.starts_with("textures/")) continue;
    std::string error;
    auto image = DecodeImage(entry.data, entry.name, ImageLimits{1024}, error);
    ASSERT_TRUE(image) << entry.name << ": " << error;
    EXPECT_EQ(image->Width(), 64);
    (entry.name.ends_with(".tga") ? tga : jpeg) += 1;
  }
  EXPECT_GE(tga, 4);
  EXPECT_GE(jpeg, 4);
  EXPECT_FALSE(Find(entries, "textures/doors/door_wood.tga") || Find(entries, "textures/doors/door_wood.jpg"));

  BspWriter level = Landscape::Generate(Landscape::DemoSettings());
  TexturedLevel::AddLighting(level, 4096, 3072);
  // Four lightmaps' worth of bytes, matching the indices 0 to 3 that the loop below accepts for
  // non-tree faces.
  EXPECT_EQ(level.lightmaps.size(), 4u * BspWriter::LIGHTMAP_BYTES);
  for (const auto& face : level.faces) {
    const bool tree = level.textures[static_cast<size_t>(face.texture)].name.find("tree") != std::string::npos;
    if (tree) {
      EXPECT_EQ(face.lightmap, -1);
    } else {
      EXPECT_TRUE(face.lightmap >= 0 && face.lightmap < 4) << face.lightmap;
    }
  }
}
