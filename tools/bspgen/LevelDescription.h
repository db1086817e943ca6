#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bspgen/BspWriter.h"

// A level given as short lines of text (the format is described in README.md), turned into
// the bytes of a BSP file. Besides the records it can damage a file on purpose: pad a lump
// to an odd length, overwrite directory entries and cut the file short.
class LevelDescription {
public:
  class Error : public std::runtime_error {
  public:
    Error(int line, const std::string& message);
    int line;
  };

  struct DirectoryEntry {
    int lump;
    int32_t offset;
    int32_t length;
  };

  // Throws Error naming the first line that is not understood.
  static LevelDescription Parse(std::string_view text);
  std::vector<uint8_t> Build() const;

  BspWriter writer;
  std::array<size_t, BspWriter::LUMP_COUNT> padding{};  // zero bytes behind each lump
  std::vector<DirectoryEntry> directory_entries;        // applied in order after assembly
  std::optional<size_t> truncated_size;
};
