#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes .pk3 archives, the zip files in which the games ship levels, textures and scripts.
namespace PakWriter {

struct Entry {
  std::string name;
  std::vector<uint8_t> data;
  bool deflate = true;  // otherwise stored
};

// The archive's bytes, entries in the order given. Throws std::runtime_error when libzip fails.
std::vector<uint8_t> Write(const std::vector<Entry>& entries);

}  // namespace PakWriter
