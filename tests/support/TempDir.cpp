/*
 * Makes a uniquely named scratch directory under the system temporary folder for a test, writes
 * files into it, and deletes the whole tree when the object is destroyed.
 */
#include "tests/support/TempDir.h"

#include <fstream>
#include <random>

TempDir::TempDir() {
  std::random_device seed;
  auto base = std::filesystem::temp_directory_path();
  // create_directory returns false when the name already exists, so another random name is tried
  // until a directory is newly made.
  do {
    path = base / ("tarvik-test-" + std::to_string(seed()));
  } while (!std::filesystem::create_directory(path));
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  auto file = path / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return file.string();
}
