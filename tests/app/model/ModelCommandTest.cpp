// The model viewer as a user runs it: its usage, its report and its one-line errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

ProgramResult RunModelViewer(const TempDir& dir, const std::string& arguments) {
  return RunProgram(TARVIK_MODEL_PATH, dir, arguments);
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(ModelCommand, HelpAndOptionsItDoesNotKnow) {
  TempDir dir;
  const ProgramResult help = RunModelViewer(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tarvik-model [options] MODEL.b3d\n")) << help.out;
  for (const ProgramResult& wrong : {RunModelViewer(dir, "--frobnicate arm.b3d"), RunModelViewer(dir, "")}) {
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.starts_with("tarvik-model: ")) << wrong.err;
    EXPECT_NE(wrong.err.find("Usage: tarvik-model"), std::string::npos);
  }
}

TEST(ModelCommand, InfoCountsTheWholeModelWithoutAWindow) {
  TempDir dir;
  dir.Write("arm.b3d", DemoModels::Arm().Write());
  const ProgramResult result = RunModelViewer(dir, "--info arm.b3d");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "arm.b3d\n"
            "Meshes:        1\n"
            "Surfaces:      3\n"
            "Vertices:     32\n"
            "Triangles:    44\n"
            "Bones:         3\n"
            "Frames:       60\n");
  EXPECT_EQ(result.err, "");
}

TEST(ModelCommand, AModelItCannotUseEndsWithOneLineNamingItAndStatusOne) {
  TempDir dir;
  std::vector<uint8_t> truncated = DemoModels::Arm().Write();
  truncated.resize(truncated.size() - 5);
  dir.Write("short.b3d", truncated);
  dir.Write("text.b3d", std::string("not a model\n"));
  std::vector<uint8_t> future = DemoModels::Arm().Write();
  future[8] = 200;  // version 200
  dir.Write("future.b3d", future);
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"missing.b3d", "tarvik-model: missing.b3d: file not found\n"},
      {"--info missing.b3d", "tarvik-model: missing.b3d: file not found\n"},
      {"--info .", "tarvik-model: .: not a regular file\n"},
      {"--info text.b3d", "tarvik-model: text.b3d: Invalid b3d file: the file does not start with BB3D\n"},
      {"--info short.b3d", "tarvik-model: short.b3d: Invalid b3d file: NODE chunk at byte "},
      {"--info future.b3d", "tarvik-model: future.b3d: Invalid b3d file version: version 200"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunModelViewer(dir, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

// Under the tests' virtual display: a few frames, a screenshot, and the check of sequences that
// needs the model loaded.
TEST(ModelCommand, RunsForItsFramesAndWritesTheScreenshot) {
  TempDir dir;
  dir.Write("arm.b3d", DemoModels::Arm().Write());
  const ProgramResult run = RunModelViewer(dir, "--frames 2 --screenshot shot.png --seq 30-60 arm.b3d");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GT(std::filesystem::file_size(dir.Path() / "shot.png"), 1000u);

  const ProgramResult outside = RunModelViewer(dir, "--frames 2 --seq 50-70 arm.b3d");
  EXPECT_EQ(outside.status, 2);
  EXPECT_EQ(outside.err, "tarvik-model: --seq 50-70 reaches past the animation, which ends at frame 60\n");

  const ProgramResult no_skin = RunModelViewer(dir, "--frames 2 --texture skin.png arm.b3d");
  EXPECT_EQ(no_skin.status, 1);
  EXPECT_EQ(no_skin.err, "tarvik-model: skin.png: cannot be read as an image\n");
}

// A picture that cannot be taken or kept is said at once, before the model is loaded, in the
// words of the level viewer.
TEST(ModelCommand, AScreenshotItCannotWriteEndsBeforeAnythingIsDrawn) {
  TempDir dir;
  dir.Write("arm.b3d", DemoModels::Arm().Write());
  const ProgramResult open_ended = RunModelViewer(dir, "--screenshot shot.png arm.b3d");
  EXPECT_EQ(open_ended.status, 2);
  EXPECT_TRUE(open_ended.err.starts_with("tarvik-model: --screenshot needs --frames N")) << open_ended.err;

  std::filesystem::create_symlink("/dev/full", dir.Path() / "full.png");
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"''", "tarvik-model: --screenshot: no file name given\n"},
      {"shot.jpg", "tarvik-model: shot.jpg: not a PNG file name (it must end in .png)\n"},
      {"missing/shot.png", "tarvik-model: missing/shot.png: no folder missing\n"},
      {".", "tarvik-model: .: is a folder\n"},
      {"full.png", "tarvik-model: full.png: not a regular file\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunModelViewer(dir, std::string("--frames 2 --screenshot ") + c.path + " missing.b3d");
    EXPECT_EQ(result.status, 1) << c.path;
    EXPECT_EQ(result.err, c.message);
  }
  EXPECT_EQ(std::filesystem::read_symlink(dir.Path() / "full.png"), "/dev/full");
}

// A picture whose writing fails (here the files the program may make are cut at 1 kB, as a full
// disk would) leaves the file that was at its path as it was, and nothing beside it.
TEST(ModelCommand, AScreenshotThatFailsKeepsWhatWasAtItsPath) {
  TempDir dir;
  dir.Write("arm.b3d", DemoModels::Arm().Write());
  dir.Write("keep.png", std::string("the picture before"));
  const ProgramResult result = RunProgram(TARVIK_MODEL_PATH, dir, "--frames 1 --screenshot keep.png arm.b3d",
                                          "trap '' XFSZ; ulimit -f 2;");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tarvik-model: keep.png: cannot be written: File too large\n");
  EXPECT_EQ(ReadText(dir.Path() / "keep.png"), "the picture before");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4) << "arm.b3d, keep.png and the two outputs of the run";
}

// Without a display a run of a set number of frames draws them off-screen, as the level viewer's
// does; an open-ended one says why it cannot run.
TEST(ModelCommand, WithoutADisplayItDrawsOffScreenWhenItRunsASetNumberOfFrames) {
  TempDir dir;
  dir.Write("arm.b3d", DemoModels::Arm().Write());
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u TARVIK_FRAMES";
  const ProgramResult shot = RunProgram(TARVIK_MODEL_PATH, dir, "--frames 2 --screenshot shot.png arm.b3d", no_display);
  EXPECT_EQ(shot.status, 0) << shot.err;
  EXPECT_GT(std::filesystem::file_size(dir.Path() / "shot.png"), 1000u);

  const ProgramResult open_ended = RunProgram(TARVIK_MODEL_PATH, dir, "arm.b3d", no_display);
  EXPECT_EQ(open_ended.status, 1);
  EXPECT_EQ(open_ended.err, "tarvik-model: no display: DISPLAY is not set (--frames N draws N frames off-screen)\n");
  EXPECT_EQ(open_ended.out, "");
}

}  // namespace
