#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "tests/support/TempDir.h"
#include "tools/bspgen/BspWriter.h"

namespace {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the viewer with `arguments` (shell words) in `dir`, capturing both output streams.
CommandResult RunViewer(const TempDir& dir, const std::string& arguments) {
  auto out = dir.Path() / "stdout.txt";
  auto err = dir.Path() / "stderr.txt";
  std::string command = "cd '" + dir.Path().string() + "' && '" TARVIK_VIEWER_PATH "' " + arguments +
                        " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  int raw = std::system(command.c_str());
  CommandResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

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

  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--info", "tarvik-viewer: maps/goldrush.bsp: file not found\n"},
      {"--info missing.bsp", "tarvik-viewer: missing.bsp: file not found\n"},
      {"--info short.bsp", "tarvik-viewer: short.bsp: too short for a BSP header"},
      {"--info .", "tarvik-viewer: .: not a regular file\n"},
  };
  for (const auto& c : cases) {
    CommandResult result = RunViewer(dir, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
  }
}
