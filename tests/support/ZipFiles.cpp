#include "tests/support/ZipFiles.h"

#include <zip.h>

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

std::vector<uint8_t> Write(const std::vector<Entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create a zip archive");
  zip_source_keep(target);
  for (const auto& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + entry.name);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write the zip archive");

  std::vector<uint8_t> bytes;
  zip_stat_t stat;
  if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
    bytes.resize(stat.size);
    zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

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
