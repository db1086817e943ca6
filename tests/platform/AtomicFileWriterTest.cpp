#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The names in `dir`, so that a test sees a new file left beside the target.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, files of this process cannot grow past `bytes`: a write past it fails with
// EFBIG as on a full disk, and the signal the system sends with that is ignored.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_limit);
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
  }

private:
  rlimit old_limit{};
  void (*old_handler)(int) = nullptr;
};

TEST(AtomicFileWriter, ReplacesTheFileWithItsPermissionsAndLeavesNothingBeside) {
  TempDir dir;
  const std::string path = dir.Write("keep.txt", std::string("old"));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  ASSERT_TRUE(AtomicFileWriter::Write(path, "new content", error)) << error;
  EXPECT_EQ(ReadText(path), "new content");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(AtomicFileWriter::Write((dir.Path() / "fresh.txt").string(), "", error)) << error;
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"fresh.txt", "keep.txt"}));
}

// A disk that fills during the write: the file that was there keeps its content.
TEST(AtomicFileWriter, AWriteThatFailsKeepsTheFileThatWasThere) {
  TempDir dir;
  const std::string path = dir.Write("keep.txt", std::string("old"));
  std::string error;
  bool written = true;
  {
    FileSizeLimit limit(1000);
    written = AtomicFileWriter::Write(path, std::string(100000, 'x'), error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot be written: File too large");
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"keep.txt"});
}

// A device is never written to or replaced, reached by a link or not; the link stays too. A link
// to a regular file is replaced by the new file, and the file it pointed to is left alone.
TEST(AtomicFileWriter, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const fs::path full = dir.Path() / "full.png";
  fs::create_symlink("/dev/full", full);
  fs::create_directory(dir.Path() / "folder.png");
  for (const auto& [path, message] : {std::pair{full.string(), "not a regular file"},
                                      {(dir.Path() / "folder.png").string(), "is a folder"}}) {
    std::string checked, written;
    EXPECT_FALSE(AtomicFileWriter::CheckPath(path, checked));
    EXPECT_FALSE(AtomicFileWriter::Write(path, "bytes", written));
    EXPECT_EQ(checked, message);
    EXPECT_EQ(written, message);
  }
  EXPECT_TRUE(fs::is_symlink(full));
  EXPECT_EQ(fs::read_symlink(full), "/dev/full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  const std::string original = dir.Write("original.txt", std::string("original"));
  fs::create_symlink(original, dir.Path() / "link.txt");
  std::string error;
  ASSERT_TRUE(AtomicFileWriter::Write((dir.Path() / "link.txt").string(), "new", error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "link.txt"));
  EXPECT_EQ(ReadText(dir.Path() / "link.txt"), "new");
  EXPECT_EQ(ReadText(original), "original");
}

TEST(AtomicFileWriter, CheckPathSaysWhyAFileCannotBeWrittenAndMakesNothing) {
  TempDir dir;
  dir.Write("file.txt", std::string("text"));
  const std::string long_name(300, 'x');
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"", "no file name given"},
      {(dir.Path() / "missing/out.csv").string(), "no folder " + (dir.Path() / "missing").string()},
      {(dir.Path() / "file.txt/out.csv").string(), (dir.Path() / "file.txt").string() + " is not a folder"},
      {(dir.Path() / long_name).string(), "cannot be created: File name too long"},
  };
  for (const auto& c : cases) {
    std::string checked, written;
    EXPECT_FALSE(AtomicFileWriter::CheckPath(c.path, checked)) << c.path;
    EXPECT_FALSE(AtomicFileWriter::Write(c.path, "bytes", written)) << c.path;
    EXPECT_EQ(checked, c.message);
    EXPECT_EQ(written, c.message);
  }
  std::string error;
  EXPECT_TRUE(AtomicFileWriter::CheckPath((dir.Path() / "new.txt").string(), error)) << error;
  EXPECT_EQ(Names(dir), std::vector<std::string>{"file.txt"});
}

}  // namespace
