#include "platform/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Pixmap.h"

bool PngWriter::Save(const Pixmap& image, const std::string& path, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width());
  png.height = static_cast<png_uint_32>(image.Height());
  png.format = PNG_FORMAT_RGBA;
  bool written = png_image_write_to_file(&png, path.c_str(), 0, image.Row(0), image.Pitch(), nullptr) != 0;
  if (!written) error = png.message[0] != '\0' ? png.message : "cannot write the file";
  png_image_free(&png);
  return written;
}

namespace {

bool EndsWithPng(const std::string& path) {
  const std::string suffix = ".png";
  return path.size() > suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool PngWriter::CheckPath(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  if (fs::is_directory(path, ec)) {
    error = "is a folder";
    return false;
  }
  if (!EndsWithPng(path)) {
    error = "not a PNG file name (it must end in .png)";
    return false;
  }
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    error = fs::exists(folder, ec) ? folder.string() + " is not a folder" : "no folder " + folder.string();
    return false;
  }
  const bool existed = fs::exists(path, ec);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    error = std::string("cannot be created: ") + std::strerror(errno);
    return false;
  }
  std::fclose(file);
  if (!existed) fs::remove(path, ec);
  return true;
}
