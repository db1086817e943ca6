#include "tests/support/ZipFiles.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ZipFiles {

namespace {

// Where the first central header starts: after its signature "PK\1\2".
size_t CentralHeader(const std::vector<uint8_t>& zip) {
  const uint8_t signature[] = {'P', 'K', 1, 2};
  auto found = std::search(zip.begin(), zip.end(), std::begin(signature), std::end(signature));
  if (found == zip.end()) throw std::runtime_error("no central header");
  return static_cast<size_t>(found - zip.begin());
}

}  // namespace

std::vector<uint8_t> Write(const std::vector<Entry>& entries) { return PakWriter::Write(entries); }

void SetField(std::vector<uint8_t>& zip, Field field, uint32_t value) {
  std::memcpy(&zip[static_cast<size_t>(field.local)], &value, static_cast<size_t>(field.size));
  std::memcpy(&zip[CentralHeader(zip) + static_cast<size_t>(field.central)], &value, static_cast<size_t>(field.size));
}

uint32_t GetField(const std::vector<uint8_t>& zip, Field field) {
  uint32_t value = 0;
  std::memcpy(&value, &zip[static_cast<size_t>(field.local)], static_cast<size_t>(field.size));
  return value;
}

}  // namespace ZipFiles
