#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ByteBlock.h"

struct zip;
struct zip_stat;

// A zip archive (the .pk3 files of the games) read through libzip: the names of its entries,
// and one entry at a time inflated straight into a block of its size by libdeflate. Entries
// must be stored or deflated and not encrypted. Names are only compared, never used as paths.
// Entries may be read from several threads at once: they take turns with libzip and are
// inflated side by side.
//
// Every failure returns none and says what is wrong in `error`, without the archive's name
// (the caller knows it): "not a zip archive", "entry maps/a.bsp is encrypted" and so on.
class ZipArchive {
public:
  // How much is checked when the archive is opened: the whole archive's consistency (every
  // entry's local header against the central directory), or only the directory, each entry
  // being checked as it is read (its sizes and CRC). The first reads a page of every entry,
  // which costs tens of milliseconds over a game's thousands of files.
  enum class Checks { WHOLE_ARCHIVE, EACH_ENTRY };

  // Maps the archive file and reads its central directory. An archive with an entry whose name
  // holds a ".." step or is an absolute path is refused as a whole, and so is an empty file.
  static std::unique_ptr<ZipArchive> Open(const std::string& path, std::string& error,
                                          Checks checks = Checks::WHOLE_ARCHIVE);
  // The same for an archive held in memory.
  static std::unique_ptr<ZipArchive> OpenBytes(std::unique_ptr<ByteBlock> bytes, std::string& error,
                                               Checks checks = Checks::WHOLE_ARCHIVE);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::vector<std::string>& EntryNames() const { return names; }
  // Reads entry `name` whole. Its sizes are checked before anything is allocated: its compressed
  // bytes against the archive's size, its size against `max_size` and against what its
  // compressed bytes can hold; and no more than that size (and one byte to notice an entry that
  // inflates further) is ever inflated. The data must match the size and CRC the archive gives.
  std::unique_ptr<ByteBlock> ReadEntry(const std::string& name, int64_t max_size, std::string& error);

  // Whether a name stays inside the folder an archive would be unpacked to.
  static bool SafeEntryName(const std::string& name);

private:
  ZipArchive() = default;
  std::unique_ptr<ByteBlock> ReadStored(int64_t index, const zip_stat& stat, std::string& problem);
  std::unique_ptr<ByteBlock> Inflate(int64_t index, const zip_stat& stat, std::unique_lock<std::mutex>& lock,
                                     std::string& problem);

  std::unique_ptr<ByteBlock> bytes;
  // Taken while libzip is called: entries may be read from several threads at once.
  std::mutex libzip;
  zip* archive = nullptr;
  std::vector<std::string> names;
};
