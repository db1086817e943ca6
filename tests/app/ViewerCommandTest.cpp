#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>

#include "platform/AddressSanitizer.h"
#include "platform/Pixmap.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipFiles.h"
#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/Landscape.h"
#include "tools/bspgen/PakWriter.h"
#include "tools/bspgen/TexturedLevel.h"

namespace {

using CommandResult = ProgramResult;

// Runs the viewer with `arguments` (shell words) in `dir`, capturing both output streams, under
// `environment` (an env command line, or nothing).
CommandResult RunViewerIn(const TempDir& dir, const std::string& environment, const std::string& arguments) {
  return RunProgram(TARVIK_VIEWER_PATH, dir, arguments, environment);
}

CommandResult RunViewer(const TempDir& dir, const std::string& arguments) { return RunViewerIn(dir, "", arguments); }

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(ViewerCommand, HelpAndUnknownOptions) {
  TempDir dir;
  CommandResult help = RunViewer(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tarvik-viewer"), std::string::npos);

  CommandResult unknown = RunViewer(dir, "--frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown option --frobnicate"), std::string::npos);
}

TEST(ViewerCommand, InfoPrintsTheReportWithoutAWindow) {
  TempDir dir;
  BspWriter level;
  level.version = 46;
  level.entities = "{\n\"classname\" \"worldspawn\"\n}\n";
  dir.Write("maps/goldrush.bsp", level.Write());

  CommandResult result = RunViewer(dir, "--info");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("Parsing maps/goldrush.bsp\n\nHeader:          Quake 3\n")) << result.out;
  EXPECT_NE(result.out.find("Entities:              1\n"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(ViewerCommand, AMapItCannotUseEndsWithOneLineAndStatusOne) {
  TempDir dir;
  auto truncated = BspWriter().Write();
  truncated.resize(truncated.size() / 2);
  dir.Write("short.bsp", truncated);
  dir.Write("model.b3d", std::string("BB3D\x08\0\0\0VRSN\x04\0\0\0", 16));
  dir.Write("picture.png", std::string("\x89PNG\r\n\x1a\n"));
  dir.Write("empty.bsp", std::string());
  dir.Write("junk.pk3", ZipFiles::Write({{"maps/a.bsp", std::vector<uint8_t>(500, 7)}}));

  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--info", "tarvik-viewer: maps/goldrush.bsp: file not found\n"},
      {"--info missing.bsp", "tarvik-viewer: missing.bsp: file not found\n"},
      {"--info short.bsp", "tarvik-viewer: short.bsp: too short for a BSP header"},
      {"--info .", "tarvik-viewer: .: not a regular file\n"},
      {"--info model.b3d", "tarvik-viewer: model.b3d: not a BSP level (it starts with \"BB3D\")\n"},
      {"--info picture.png", "tarvik-viewer: picture.png: not a BSP level (it starts with \"\\x89PNG\")\n"},
      {"--info empty.bsp", "tarvik-viewer: empty.bsp: not a BSP level (it is empty)\n"},
      {"--info junk.pk3",
       "tarvik-viewer: junk.pk3:maps/a.bsp: not a BSP level (it starts with \"\\x07\\x07\\x07\\x07\")\n"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewer(dir, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
  }
}

namespace {

// The report without its first line and without the stage timings, which vary from run to run.
std::string ReportBody(const std::string& out) {
  std::istringstream lines(out);
  std::string body, line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.find(" in ") == std::string::npos) body += line + "\n";
  }
  return body;
}

}  // namespace

TEST(ViewerCommand, OpensLevelsInsideArchives) {
  TempDir dir;
  BspWriter level;
  level.entities = "{\n\"classname\" \"worldspawn\"\n}\n";
  auto bytes = level.Write();
  dir.Write("level.bsp", bytes);
  dir.Write("one.pk3", ZipFiles::Write({{"textures/a.tga", {1, 2}}, {"maps/river.bsp", bytes}}));
  dir.Write("default.pk3", ZipFiles::Write({{"maps/a.bsp", bytes}, {"maps/goldrush.bsp", bytes, false}}));
  dir.Write("several.pk3", ZipFiles::Write({{"maps/a.bsp", bytes}, {"maps/b.bsp", bytes}, {"maps/sub/c.bsp", bytes}}));
  dir.Write("none.pk3", ZipFiles::Write({{"readme.txt", {1}}}));
  CommandResult extracted = RunViewer(dir, "--info level.bsp");
  ASSERT_EQ(extracted.status, 0) << extracted.err;

  const struct {
    const char* arguments;
    const char* first_line;
  } opened[] = {
      {"--info one.pk3", "Parsing one.pk3:maps/river.bsp\n"},
      {"--info default.pk3", "Parsing default.pk3:maps/goldrush.bsp\n"},
      {"--info several.pk3:maps/b.bsp", "Parsing several.pk3:maps/b.bsp\n"},
  };
  for (const auto& c : opened) {
    CommandResult result = RunViewer(dir, c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
    EXPECT_TRUE(result.out.starts_with(c.first_line)) << result.out;
    EXPECT_EQ(ReportBody(result.out), ReportBody(extracted.out)) << c.arguments;
  }

  CommandResult several = RunViewer(dir, "--info several.pk3");
  EXPECT_EQ(several.status, 1);
  EXPECT_EQ(several.out, "maps/a.bsp\nmaps/b.bsp\n");
  EXPECT_EQ(several.err, "tarvik-viewer: several.pk3: holds several levels; name one as ARCHIVE.pk3:maps/NAME.bsp\n");
}

TEST(ViewerCommand, ABadArchiveEndsWithOneLineAndStatusOne) {
  TempDir dir;
  auto zip = ZipFiles::Write({{"maps/a.bsp", std::vector<uint8_t>(500, 7)}});
  ZipFiles::SetField(zip, ZipFiles::CRC, 1);
  dir.Write("crc.pk3", zip);
  dir.Write("text.pk3", std::string("not an archive"));
  dir.Write("none.pk3", ZipFiles::Write({{"readme.txt", {1}}}));
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--info text.pk3", "tarvik-viewer: text.pk3: not a zip archive"},
      {"--info missing.pk3", "tarvik-viewer: missing.pk3: file not found\n"},
      {"--info none.pk3", "tarvik-viewer: none.pk3: holds no level (no .bsp file under maps/)\n"},
      {"--info crc.pk3", "tarvik-viewer: crc.pk3: entry maps/a.bsp: CRC error\n"},
      {"--info crc.pk3:maps/b.bsp", "tarvik-viewer: crc.pk3: no entry maps/b.bsp\n"},
      {"--info crc.pk3:../maps/a.bsp", "tarvik-viewer: crc.pk3: entry ../maps/a.bsp has an unsafe name"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewer(dir, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
  }
}

TEST(ViewerCommand, ExportsEveryEntityAndExits) {
  TempDir dir;
  BspWriter level;
  level.entities = "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"weapon_shotgun\"\n\"origin\" \"0 0 0\"\n}\n";
  dir.Write("level.bsp", level.Write());
  CommandResult csv = RunViewer(dir, "--entities out.csv level.bsp");
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Also the entity at 0 0 0 that the map's own records leave out.
  EXPECT_EQ(ReadText(dir.Path() / "out.csv"),
            "index,classname,targetname,x,y,z,keys\r\n0,worldspawn,,,,,\"\"\"classname\"\" \"\"worldspawn\"\"\"\r\n"
            "1,weapon_shotgun,,0,0,0,\"\"\"classname\"\" \"\"weapon_shotgun\"\" \"\"origin\"\" \"\"0 0 0\"\"\"\r\n");
  CommandResult json = RunViewer(dir, "--entities out.json level.bsp");
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(ReadText(dir.Path() / "out.json").starts_with("[\n  {\"index\": 0, \"classname\": \"worldspawn\""));

  CommandResult unwritable = RunViewer(dir, "--entities missing/out.csv level.bsp");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_TRUE(unwritable.err.starts_with("tarvik-viewer: missing/out.csv: ")) << unwritable.err;
  EXPECT_EQ(RunViewer(dir, "--entities out.txt level.bsp").status, 2);
}

TEST(ViewerCommand, WritesTheOverviewAndExits) {
  TempDir dir;
  dir.Write("demo.bsp", Landscape::Generate(Landscape::DemoSettings()).Write());
  CommandResult result = RunViewer(dir, "--size 320x200 --overview top.png --entities top.csv demo.bsp");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ReadText(dir.Path() / "top.csv").starts_with("index,classname,"));
  std::string error;
  auto image = LoadPixmap((dir.Path() / "top.png").string(), 1 << 14, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->Width(), 320);
  EXPECT_EQ(image->Height(), 200);
}

// The generated level in its archive, textured from the archive's folder, where a damaged
// archive lies beside it: the damaged one is named, the rest are searched, and the report counts
// what was found. The report without --textured stays as it was.
TEST(ViewerCommand, InfoWithTexturesReportsWhatItFound) {
  TempDir dir;
  const std::string archive = dir.Write("game/demo.pk3", PakWriter::Write(TexturedLevel::Entries(Landscape::DemoSettings(), "demo")));
  dir.Write("game/zz-broken.pk3", std::string("not a zip"));
  CommandResult plain = RunViewer(dir, "--info game/demo.pk3");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find("Texturing"), std::string::npos);

  CommandResult textured = RunViewer(dir, "--info --textured game/demo.pk3");
  EXPECT_EQ(textured.status, 0) << textured.err;
  // The same lines up to the texturing, timings aside.
  auto untimed = [](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line == "Texturing Map:") break;
      if (line.find("ms") == std::string::npos) kept += line + "\n";
    }
    return kept;
  };
  EXPECT_EQ(untimed(textured.out), untimed(plain.out));
  for (const char* line : {"Texturing Map:", "Archives:                1", "Shaders:                 4",
                           "Images:                 11", "Flat:                    2", "Missing:                 1",
                           "Lightmaps:               4"}) {
    EXPECT_NE(textured.out.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << textured.out;
  }
  // The curved surfaces' picture is read only when they are drawn.
  CommandResult patches = RunViewer(dir, "--info --textured --patches game/demo.pk3");
  EXPECT_NE(patches.out.find("\nImages:                 12\n"), std::string::npos) << patches.out;
  EXPECT_EQ(textured.err, "tarvik-viewer: game/zz-broken.pk3: not a zip archive, or its central directory is damaged\n");

  // Another game folder that has none of the level's textures: everything drawn is missing.
  dir.Write("other/pak0.pk3", PakWriter::Write({{"readme.txt", {'h', 'i'}, true}}));
  CommandResult elsewhere = RunViewer(dir, "--info --textured --game other game/demo.pk3");
  EXPECT_EQ(elsewhere.status, 0);
  EXPECT_NE(elsewhere.out.find("\nImages:                  0\n"), std::string::npos) << elsewhere.out;
}

// A game folder named with --game must give archives: one that is missing or holds none ends the
// run with one line before the level loads, one whose archives all fail to open after naming
// them. The level's own folder that holds none gets one warning and the level is drawn.
TEST(ViewerCommand, AGameFolderWithoutArchivesIsAnErrorWhenNamed) {
  TempDir dir;
  const auto entries = TexturedLevel::Entries(Landscape::DemoSettings(), "demo");
  dir.Write("alone/maps/demo.bsp", entries.front().data);
  dir.Write("notes/readme.txt", std::string("no archives here"));
  dir.Write("broken/pak0.pk3", std::string());
  const struct {
    const char* arguments;
    int status;
    const char* err;
    bool loaded;  // the level, before the folder's fault was found
  } cases[] = {
      {"--game missing", 1, "tarvik-viewer: missing: folder not found\n", false},
      {"--game notes", 1, "tarvik-viewer: notes: holds no .pk3 archives\n", false},
      {"--game broken", 1,
       "tarvik-viewer: broken/pak0.pk3: empty file, not a zip archive\n"
       "tarvik-viewer: broken: none of its .pk3 archives can be opened\n",
       true},
      {"", 0, "tarvik-viewer: warning: alone: holds no .pk3 archives; every texture is drawn as the checker\n", true},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewer(dir, std::string("--info --textured ") + c.arguments + " alone/maps/demo.bsp");
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.err, c.err) << c.arguments;
    EXPECT_EQ(result.out.starts_with("Parsing"), c.loaded) << c.arguments << ": " << result.out;
    if (c.status == 0) {
      EXPECT_NE(result.out.find("\nArchives:                0\n"), std::string::npos) << result.out;
    }
  }
}

// Archives that open but whose entries cannot be read are named once each, with how many failed
// (a damaged copy of a game's first archive lost hundreds of shaders in silence); an empty .pk3
// is no archive.
TEST(ViewerCommand, GameArchivesWhoseEntriesCannotBeReadAreNamedOnceEach) {
  TempDir dir;
  const auto entries = TexturedLevel::Entries(Landscape::DemoSettings(), "demo");
  dir.Write("game/demo.pk3", PakWriter::Write(entries));
  dir.Write("game/empty.pk3", std::string());
  // Later archives override earlier ones: copies of the shader script and of a picture the level
  // draws, whose checksums the directory gets wrong.
  std::vector<PakWriter::Entry> copies;
  for (const auto& entry : entries) {
    if (entry.name == "scripts/generated.shader" || entry.name.ends_with("grass.tga")) copies.push_back(entry);
  }
  ASSERT_EQ(copies.size(), 2u);
  auto damaged = ZipFiles::Write(copies);
  const std::vector<uint8_t> central = {'P', 'K', 1, 2};
  for (auto at = damaged.begin(); (at = std::search(at, damaged.end(), central.begin(), central.end())) != damaged.end(); ++at) {
    at[16] ^= 0xFF;  // the CRC's first byte
  }
  dir.Write("game/zz-damaged.pk3", damaged);

  CommandResult result = RunViewer(dir, "--info --textured game/demo.pk3");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "tarvik-viewer: game/empty.pk3: empty file, not a zip archive\n"
            "tarvik-viewer: game/zz-damaged.pk3: 2 entries could not be read, the first: entry scripts/generated.shader: "
            "CRC error\n");
  EXPECT_NE(result.out.find("\nArchives:                2\n"), std::string::npos) << result.out;
}

namespace {

// A small level the viewer can show, as the default map of `dir`.
void WriteDefaultMap(const TempDir& dir) {
  BspWriter level;
  BspWriter::Face face;
  face.vertex_count = 3;
  face.mesh_vertex_count = 3;
  level.faces = {face};
  for (auto corner : {std::array<float, 3>{-500, -500, 0}, {500, -500, 0}, {0, 500, 200}}) {
    BspWriter::Vertex vertex;
    vertex.position = corner;
    level.vertices.push_back(vertex);
  }
  level.mesh_vertices = {0, 1, 2};
  level.textures = {{"textures/terrain/grass"}};
  level.models = {{}};
  level.models[0].face_count = 1;
  dir.Write("maps/goldrush.bsp", level.Write());
}

constexpr const char* NO_DISPLAY = "env -u DISPLAY -u WAYLAND_DISPLAY ";

}  // namespace

TEST(ViewerCommand, WithoutADisplayItEndsAtOnceUnlessItRunsASetNumberOfFrames) {
  TempDir dir;
  WriteDefaultMap(dir);
  const struct {
    std::string environment;
    const char* message;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "tarvik-viewer: no display: DISPLAY is not set"},
      {"env -u WAYLAND_DISPLAY DISPLAY=:987", "tarvik-viewer: no display: cannot open display :987"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewerIn(dir, c.environment, "");
    EXPECT_EQ(result.status, 1) << c.environment;
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_EQ(result.out, "") << "nothing is loaded";
  }

  // A run of a set number of frames draws them off-screen, and its screenshot is a picture.
  CommandResult shot = RunViewerIn(dir, NO_DISPLAY, "--frames 2 --screenshot shot.png");
  EXPECT_EQ(shot.status, 0) << shot.err;
  std::string error;
  auto image = LoadPixmap((dir.Path() / "shot.png").string(), 1 << 14, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->Width(), 1920);
  const uint8_t* corner = image->Row(0);
  const uint8_t* middle = image->Row(600) + 960 * Pixmap::BYTES_PER_PIXEL;
  EXPECT_NE(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(middle, middle + 3))
      << "the level is drawn over the black of the clear colour";
}

// Every file asked for is checked before the level is loaded, by the same rules.
TEST(ViewerCommand, AnOutputThatCannotBeWrittenEndsWithOneLineBeforeLoading) {
  TempDir dir;
  WriteDefaultMap(dir);
  dir.Write("file.txt", std::string("text"));
  std::filesystem::create_directory(dir.Path() / "folder.png");
  std::filesystem::create_symlink("/dev/full", dir.Path() / "full.png");
  const std::string long_name(300, 'x');
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--screenshot ''", "tarvik-viewer: --screenshot: no file name given\n"},
      {"--screenshot folder.png", "tarvik-viewer: folder.png: is a folder\n"},
      {"--screenshot shot.jpg", "tarvik-viewer: shot.jpg: not a PNG file name (it must end in .png)\n"},
      {"--screenshot missing/shot.png", "tarvik-viewer: missing/shot.png: no folder missing\n"},
      {"--screenshot file.txt/shot.png", "tarvik-viewer: file.txt/shot.png: file.txt is not a folder\n"},
      {"--screenshot " + long_name + ".png", "tarvik-viewer: " + long_name + ".png: cannot be created: File name too long\n"},
      {"--screenshot full.png", "tarvik-viewer: full.png: not a regular file\n"},
      {"--overview ''", "tarvik-viewer: --overview: no file name given\n"},
      {"--overview top.jpg", "tarvik-viewer: top.jpg: not a PNG file name (it must end in .png)\n"},
      {"--overview missing/top.png", "tarvik-viewer: missing/top.png: no folder missing\n"},
      {"--overview full.png", "tarvik-viewer: full.png: not a regular file\n"},
      {"--entities missing/out.csv", "tarvik-viewer: missing/out.csv: no folder missing\n"},
      {"--overview top.png --entities file.txt/out.csv",
       "tarvik-viewer: file.txt/out.csv: file.txt is not a folder\n"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewerIn(dir, NO_DISPLAY, "--frames 2 " + c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "") << "nothing is loaded or drawn";
  }
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / (long_name + ".png"), ec));
  EXPECT_EQ(std::filesystem::read_symlink(dir.Path() / "full.png"), "/dev/full");
}

// A file whose writing fails at the end (here the files the program may make are cut at 1 kB,
// as a full disk would) leaves what was at its path as it was, and nothing beside it.
TEST(ViewerCommand, AnOutputThatFailsKeepsWhatWasAtItsPath) {
  TempDir dir;
  WriteDefaultMap(dir);
  dir.Write("keep.png", std::string("the picture before"));
  dir.Write("keep.csv", std::string("the entities before"));
  BspWriter level;
  level.entities = "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + std::string(4000, 'x') + "\"\n}\n";
  dir.Write("long.bsp", level.Write());
  const std::string small_files = "trap '' XFSZ; ulimit -f 2; env -u DISPLAY -u WAYLAND_DISPLAY";
  const struct {
    const char* arguments;
    const char* message;
    const char* file;
    const char* kept;
  } cases[] = {
      {"--frames 1 --screenshot keep.png", "tarvik-viewer: keep.png: cannot be written: File too large\n", "keep.png",
       "the picture before"},
      {"--entities keep.csv long.bsp", "tarvik-viewer: keep.csv: cannot be written: File too large\n", "keep.csv",
       "the entities before"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewerIn(dir, small_files, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(ReadText(dir.Path() / c.file), c.kept);
  }
  // The entities are written only once the overview is: none are left behind by a failed run.
  CommandResult both = RunViewerIn(dir, small_files, "--overview top.png --entities out.csv");
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err, "tarvik-viewer: top.png: cannot be written: File too large\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keep.csv", "keep.png", "long.bsp", "maps", "stderr.txt", "stdout.txt"}));
}

// With too little memory the textured load fails somewhere, on whichever thread asked for too
// much: the viewer ends with one line saying so and status 1, never with an abort.
TEST(ViewerCommand, RunningOutOfMemoryEndsWithOneLineAndStatusOne) {
#if TARVIK_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit here allows";
#endif
  TempDir dir;
  dir.Write("game/demo.pk3", PakWriter::Write(TexturedLevel::Entries(Landscape::DemoSettings(), "demo")));
  int out_of_memory = 0;
  for (int megabytes = 32; megabytes <= 512; megabytes += 32) {
    SCOPED_TRACE(megabytes);
    const std::string limit = "ulimit -v " + std::to_string(megabytes * 1024) + " &&";
    CommandResult result = RunViewerIn(dir, limit, "--info --textured game/demo.pk3");
    // Under the smallest limits the system's loader cannot even map the libraries.
    if (result.status == 127) continue;
    ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.err;
    if (result.status == 0) continue;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("tarvik-viewer: ")) << result.err;
    if (result.err.find("out of memory") != std::string::npos) ++out_of_memory;
  }
  EXPECT_GT(out_of_memory, 0);
}
