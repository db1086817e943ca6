#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bspgen/PakWriter.h"

// Zip archives for tests (written by bspgen's PakWriter), and the header fields to damage them by.
namespace ZipFiles {

using Entry = PakWriter::Entry;

std::vector<uint8_t> Write(const std::vector<Entry>& entries);

// Fields of the first entry, as (offset in its local header, offset in its central header).
struct Field {
  int local, central, size;
};
inline constexpr Field FLAGS{6, 8, 2};
inline constexpr Field METHOD{8, 10, 2};
inline constexpr Field CRC{14, 16, 4};
inline constexpr Field COMPRESSED_SIZE{18, 20, 4};
inline constexpr Field UNCOMPRESSED_SIZE{22, 24, 4};

// Sets a field of the first entry in both of its headers.
void SetField(std::vector<uint8_t>& zip, Field field, uint32_t value);
uint32_t GetField(const std::vector<uint8_t>& zip, Field field);

// An archive of one entry written byte by byte with its sizes in zip64 extra fields, as the
// directory of an archive holding entries above 4 GB gives them: `data` is stored as it is
// (deflated data for `deflated`), and the headers claim `size` and `compressed_size`.
std::vector<uint8_t> WriteZip64(const std::string& name, const std::vector<uint8_t>& data, bool deflated,
                                uint32_t crc, uint64_t size, uint64_t compressed_size);

}  // namespace ZipFiles
