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

// Appends `value` as `bytes` little-endian bytes.
void Put(std::vector<uint8_t>& zip, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) zip.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WriteZip64(const std::string& name, const std::vector<uint8_t>& data, bool deflated,
                                uint32_t crc, uint64_t size, uint64_t compressed_size) {
  constexpr uint32_t LOCAL = 0x04034b50, CENTRAL = 0x02014b50, END = 0x06054b50;
  constexpr int ZIP64_VERSION = 45, ZIP64_EXTRA = 1, DEFLATE = 8, JANUARY_1980 = 0x21;
  // Both headers share the fields from the version needed to the extra field's length, and the
  // extra field itself: the two sizes, whose header fields say "see the zip64 field".
  auto shared = [&](std::vector<uint8_t>& zip) {
    Put(zip, ZIP64_VERSION, 2);
    Put(zip, 0, 2);  // flags
    Put(zip, deflated ? DEFLATE : 0, 2);
    Put(zip, 0, 2);  // time
    Put(zip, JANUARY_1980, 2);
    Put(zip, crc, 4);
    Put(zip, 0xFFFFFFFF, 4);
    Put(zip, 0xFFFFFFFF, 4);
    Put(zip, name.size(), 2);
    Put(zip, 20, 2);
  };
  auto extra = [&](std::vector<uint8_t>& zip) {
    Put(zip, ZIP64_EXTRA, 2);
    Put(zip, 16, 2);
    Put(zip, size, 8);
    Put(zip, compressed_size, 8);
  };
  std::vector<uint8_t> zip;
  Put(zip, LOCAL, 4);
  shared(zip);
  zip.insert(zip.end(), name.begin(), name.end());
  extra(zip);
  zip.insert(zip.end(), data.begin(), data.end());

  const size_t directory = zip.size();
  Put(zip, CENTRAL, 4);
  Put(zip, ZIP64_VERSION, 2);  // made by
  shared(zip);
  Put(zip, 0, 2);   // comment length
  Put(zip, 0, 2);   // disk
  Put(zip, 0, 2);   // internal attributes
  Put(zip, 0, 4);   // external attributes
  Put(zip, 0, 4);   // local header's offset
  zip.insert(zip.end(), name.begin(), name.end());
  extra(zip);

  const size_t directory_size = zip.size() - directory;
  Put(zip, END, 4);
  Put(zip, 0, 4);  // disks
  Put(zip, 1, 2);
  Put(zip, 1, 2);
  Put(zip, directory_size, 4);
  Put(zip, directory, 4);
  Put(zip, 0, 2);  // comment length
  return zip;
}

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
