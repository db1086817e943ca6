/*
 * Wraps std::filesystem, stdio and SDL to read a whole file under a size limit, write text lines,
 * test paths, list a folder and find the current and program directories. Failures come back as
 * false with an error string, or as an empty result.
 */
#include "platform/FileSystem.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFileWriter.h"

namespace {

std::string TooLarge(uint64_t size, uint64_t limit) {
  return "file of " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(limit);
}

}  // namespace

bool FileSystem::ReadWholeFile(const std::string& path, int64_t max_size, std::vector<uint8_t>& contents,
                               std::string& error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  // Any error reading the status is reported as not found.
  if (ec || !std::filesystem::exists(status)) {
    error = "file not found";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  // A negative max_size converts to a very large unsigned limit.
  const auto limit = static_cast<uint64_t>(max_size);
  auto size = std::filesystem::file_size(path, ec);
  // When the size cannot be read, this check is skipped and the read loop below enforces the limit
  // instead.
  if (!ec && size > limit) {
    error = TooLarge(size, limit);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  // One read into a buffer of the file's size; a file that grows meanwhile is read to its end,
  // or until it passes the limit.
  contents.resize(ec ? 0 : static_cast<size_t>(size));
  size_t got = std::fread(contents.data(), 1, contents.size(), file);
  contents.resize(got);
  uint8_t chunk[1 << 16];
  // Keeps reading in 64 KiB chunks until the end of the file or until the contents pass the limit.
  // For a limit of 100 and a file that grew past its first 100 bytes, the first extra chunk makes
  // the size exceed 100, and the check below fails.
  while (contents.size() <= limit && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    contents.insert(contents.end(), chunk, chunk + got);
  }
  bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (read_error) {
    error = "read error";
    return false;
  }
  if (contents.size() > limit) {
    error = TooLarge(contents.size(), limit);
    // A result over the limit leaves contents empty.
    contents.clear();
    return false;
  }
  return true;
}

bool FileSystem::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last one included, ends in CR LF.
  for (const auto& line : lines) text += line + "\r\n";
  std::string error;
  // The writer's error text is dropped; only success is returned.
  return AtomicFileWriter::Write(path, text, error);
}

bool FileSystem::FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool FileSystem::ListFiles(const std::string& folder, std::vector<std::string>& names,
                           std::string& error) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    error = std::filesystem::exists(folder) ? "cannot list the folder: " + ec.message() : "folder not found";
    return false;
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  return true;
}

std::string FileSystem::CurrentDir() {
  std::error_code ec;
  auto dir = std::filesystem::current_path(ec);
  return ec ? std::string() : dir.string();
}

std::string FileSystem::ProgramDir() {
  // SDL returns null when it cannot tell the directory, and the string it returns must be released
  // with SDL_free.
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "";
  std::string dir = base;
  SDL_free(base);
  return dir;
}
