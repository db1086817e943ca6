#include "platform/GameArchives.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TempDir.h"
#include "tests/support/ZipFiles.h"

namespace {

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::string Read(const GameArchives& archives, const std::string& name) {
  std::string error;
  auto bytes = archives.Read(name, 1 << 20, error);
  if (!bytes) return "error: " + error;
  return std::string(bytes->Data(), bytes->Data() + bytes->Size());
}

}  // namespace

// The games read pak0 before pak1 and so on, whatever the letter case, and a later archive's
// entry replaces an earlier one's of the same name in any case; other entries stay visible.
TEST(GameArchives, LaterArchivesOverrideEarlierOnesWithoutRegardToCase) {
  TempDir game;
  game.Write("pak1.pk3", ZipFiles::Write({{"Textures/Base/Wall.TGA", Text("from pak1")}, {"scripts/b.shader", Text("b")}}));
  game.Write("PAK0.PK3", ZipFiles::Write({{"textures/base/wall.tga", Text("from pak0")},
                                          {"textures/base/floor.jpg", Text("floor")},
                                          {"scripts/a.shader", Text("a")},
                                          {"scripts/nested/c.shader", Text("c")}}));
  game.Write("zz.pk3", ZipFiles::Write({{"scripts/A.SHADER", Text("a again")}}));
  game.Write("notes.txt", Text("not an archive"));
  std::vector<std::string> problems;
  auto archives = GameArchives::OpenFolder(game.Path().string(), problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(archives->ArchiveCount(), 3);
  EXPECT_TRUE(archives->ArchivePaths()[0].ends_with("PAK0.PK3"));
  EXPECT_TRUE(archives->ArchivePaths()[2].ends_with("zz.pk3"));

  EXPECT_EQ(Read(*archives, "textures/base/wall.tga"), "from pak1");
  EXPECT_EQ(Read(*archives, "TEXTURES/BASE/FLOOR.JPG"), "floor");
  EXPECT_TRUE(archives->Has("Textures/base/FLOOR.jpg"));
  EXPECT_FALSE(archives->Has("textures/base/ceiling.tga"));
  EXPECT_EQ(Read(*archives, "textures/base/ceiling.tga"), "error: no entry textures/base/ceiling.tga in the game's archives");
  // Scripts directly in scripts/, each name once as the winning archive spells it, in name order.
  EXPECT_EQ(archives->List("scripts/", ".shader"), (std::vector<std::string>{"scripts/A.SHADER", "scripts/b.shader"}));
  EXPECT_EQ(Read(*archives, "scripts/a.shader"), "a again");
}

TEST(GameArchives, ArchivesThatCannotBeOpenedAreNamedAndLeftOut) {
  TempDir game;
  game.Write("pak0.pk3", ZipFiles::Write({{"textures/a.tga", Text("a")}}));
  game.Write("pak1.pk3", Text("this is no zip archive"));
  // An empty file is no archive, though libzip would open it as one without entries.
  const std::string empty = game.Write("pak2.pk3", Text(""));
  std::vector<std::string> problems;
  auto archives = GameArchives::OpenFolder(game.Path().string(), problems);
  EXPECT_EQ(archives->ArchiveCount(), 1);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_TRUE(problems[0].find("pak1.pk3: not a zip archive") != std::string::npos) << problems[0];
  EXPECT_EQ(problems[1], empty + ": empty file, not a zip archive");

  problems.clear();
  auto none = GameArchives::OpenFolder((game.Path() / "missing").string(), problems);
  EXPECT_EQ(none->ArchiveCount(), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].ends_with("missing: folder not found")) << problems[0];
}

TEST(GameArchives, AFolderWithoutArchivesIsToldApart) {
  TempDir game;
  game.Write("notes.txt", Text("not an archive"));
  std::vector<std::string> paths;
  std::string error;
  EXPECT_FALSE(GameArchives::FindArchives(game.Path().string(), paths, error));
  EXPECT_EQ(error, "holds no .pk3 archives");
  EXPECT_FALSE(GameArchives::FindArchives((game.Path() / "missing").string(), paths, error));
  EXPECT_EQ(error, "folder not found");
  EXPECT_TRUE(paths.empty());
}

// Reading goes on past an entry that cannot be read, but each archive keeps count, so that the
// caller can name it once, with the first of those entries by name.
TEST(GameArchives, EntriesThatCannotBeReadAreCountedForTheirArchive) {
  TempDir game;
  auto damaged = ZipFiles::Write({{"textures/b.tga", Text("b")}, {"textures/a.tga", Text("a")}, {"textures/c.tga", Text("c")}});
  const std::vector<uint8_t> central = {'P', 'K', 1, 2};
  for (auto at = damaged.begin(); (at = std::search(at, damaged.end(), central.begin(), central.end())) != damaged.end(); ++at) {
    at[16] ^= 0xFF;  // every entry's CRC in the directory
  }
  const std::string pak0 = game.Write("pak0.pk3", damaged);
  const std::string pak1 = game.Write("pak1.pk3", ZipFiles::Write({{"textures/big.tga", std::vector<uint8_t>(5000, 7)},
                                                                   {"textures/d.tga", Text("d")}}));
  std::vector<std::string> problems;
  auto archives = GameArchives::OpenFolder(game.Path().string(), problems);
  EXPECT_TRUE(archives->ReadFailures().empty());
  // Asked for twice, an entry counts once; one that is not there counts for no archive.
  for (const char* name : {"textures/b.tga", "textures/c.tga", "textures/a.tga", "textures/b.tga", "textures/d.tga",
                           "textures/none.tga"}) {
    Read(*archives, name);
  }
  std::string error;
  EXPECT_FALSE(archives->Read("textures/big.tga", 4999, error));
  EXPECT_EQ(archives->ReadFailures(),
            (std::vector<std::string>{pak0 + ": 3 entries could not be read, the first: entry textures/a.tga: CRC error",
                                      pak1 + ": 1 entry could not be read: entry textures/big.tga is 5000 bytes, "
                                             "more than the limit of 4999"}));
}

// An entry that fails its own checks says which archive it is in.
TEST(GameArchives, ReadErrorsNameTheArchive) {
  TempDir game;
  const std::string path = game.Write("pak0.pk3", ZipFiles::Write({{"textures/big.tga", std::vector<uint8_t>(5000, 7)}}));
  std::vector<std::string> problems;
  auto archives = GameArchives::OpenFolder(game.Path().string(), problems);
  std::string error;
  EXPECT_FALSE(archives->Read("textures/big.tga", 4999, error));
  EXPECT_EQ(error, path + ": entry textures/big.tga is 5000 bytes, more than the limit of 4999");
}
