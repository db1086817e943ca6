#include "platform/ZipArchive.h"

#include <libdeflate.h>
#include <zip.h>

#include <cctype>
#include <memory>
#include <new>

namespace {

// Deflate cannot expand data by more than this factor (zlib's documented limit), so a deflated
// entry claiming more than that from its compressed bytes is damaged or a bomb.
constexpr uint64_t DEFLATE_MAX_RATIO = 1032;
constexpr uint64_t DEFLATE_SLACK = 64;

std::string ZipErrorText(zip_error_t* error) {
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP: return "not a zip archive, or its central directory is damaged";
    case ZIP_ER_INCONS: return "damaged zip archive (its directory is inconsistent)";
    case ZIP_ER_CRC: return "CRC error";
    default: {
      std::string text = zip_error_strerror(error);
      if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

// An entry that held fewer or more bytes than its directory record promised.
std::string SizeMismatch(uint64_t inflated, uint64_t promised) {
  return "inflates to " + std::to_string(inflated) + " bytes, not the " + std::to_string(promised) + " the archive gives";
}

// Reads up to `size` bytes of an open entry and returns how many it gave before its end; on a
// read error `problem` says what is wrong.
uint64_t ReadUpTo(zip_file_t* file, uint8_t* into, uint64_t size, std::string& problem) {
  uint64_t got = 0;
  while (got < size) {
    zip_int64_t n = zip_fread(file, into + got, size - got);
    if (n < 0) problem = ZipErrorText(zip_file_get_error(file));
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  return got;
}

}  // namespace

bool ZipArchive::SafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string& error, Checks checks) {
  auto mapped = ByteBlock::MapFile(path, error);
  if (!mapped) return nullptr;
  return OpenBytes(std::move(mapped), error, checks);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::unique_ptr<ByteBlock> contents, std::string& error,
                                                  Checks checks) {
  // libzip takes no bytes at all for an archive without entries.
  if (contents->Size() == 0) {
    error = "empty file, not a zip archive";
    return nullptr;
  }
  std::unique_ptr<ZipArchive> result(new ZipArchive());
  result->bytes = std::move(contents);
  zip_error_t zip_error;
  zip_error_init(&zip_error);
  zip_source_t* source = zip_source_buffer_create(result->bytes->Data(), static_cast<zip_uint64_t>(result->bytes->Size()), 0, &zip_error);
  if (source) {
    const int flags = checks == Checks::WHOLE_ARCHIVE ? ZIP_RDONLY | ZIP_CHECKCONS : ZIP_RDONLY;
    result->archive = zip_open_from_source(source, flags, &zip_error);
    if (!result->archive) zip_source_free(source);
  }
  if (!result->archive) {
    error = ZipErrorText(&zip_error);
    zip_error_fini(&zip_error);
    return nullptr;
  }
  zip_error_fini(&zip_error);

  zip_int64_t count = zip_get_num_entries(result->archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(result->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    if (!name) {
      error = "entry " + std::to_string(index) + " has no readable name";
      return nullptr;
    }
    if (!SafeEntryName(name)) {
      error = "entry " + std::string(name) + " has an unsafe name (a \"..\" step or an absolute path)";
      return nullptr;
    }
    result->names.emplace_back(name);
  }
  return result;
}

ZipArchive::~ZipArchive() {
  if (archive) zip_discard(archive);
}

std::unique_ptr<ByteBlock> ZipArchive::ReadEntry(const std::string& name, int64_t max_size, std::string& error) {
  const std::string entry = "entry " + name;
  if (!SafeEntryName(name)) {
    error = entry + " has an unsafe name (a \"..\" step or an absolute path)";
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(libzip);
  zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_GUESS);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    error = "no " + entry;
    return nullptr;
  }
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  if ((stat.valid & needed) != needed) {
    error = entry + " lacks its size or method in the archive's directory";
    return nullptr;
  }
  if (stat.encryption_method != ZIP_EM_NONE) {
    error = entry + " is encrypted";
    return nullptr;
  }
  if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
    error = entry + " uses compression method " + std::to_string(stat.comp_method) +
            "; only stored and deflated entries are read";
    return nullptr;
  }
  if (max_size < 0 || stat.size > static_cast<uint64_t>(max_size)) {
    error = entry + " is " + std::to_string(stat.size) + " bytes, more than the limit of " + std::to_string(max_size);
    return nullptr;
  }
  // The directory's sizes are claims until the data is read, and an archive opened without the
  // consistency check has had none of them compared with its bytes: the compressed bytes must lie
  // within the archive, which also keeps the product below far from overflowing.
  const auto archive_size = static_cast<uint64_t>(bytes->Size());
  if (stat.comp_size > archive_size) {
    error = entry + " claims " + std::to_string(stat.comp_size) + " compressed bytes, more than the archive's " +
            std::to_string(archive_size);
    return nullptr;
  }
  uint64_t most = stat.comp_method == ZIP_CM_STORE ? stat.comp_size : stat.comp_size * DEFLATE_MAX_RATIO + DEFLATE_SLACK;
  if (stat.size > most) {
    error = entry + " claims " + std::to_string(stat.size) + " bytes from " + std::to_string(stat.comp_size) +
            " compressed bytes, more than they can hold";
    return nullptr;
  }

  std::string problem;
  auto block = stat.comp_method == ZIP_CM_DEFLATE ? Inflate(index, stat, lock, problem) : ReadStored(index, stat, problem);
  if (!block) {
    error = entry + ": " + problem;
    return nullptr;
  }
  return block;
}

std::unique_ptr<ByteBlock> ZipArchive::ReadStored(int64_t index, const zip_stat_t& stat, std::string& problem) {
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    problem = ZipErrorText(zip_get_error(archive));
    return nullptr;
  }
  auto block = ByteBlock::Allocate(static_cast<size_t>(stat.size));
  uint64_t got = ReadUpTo(file, block->MutableData(), stat.size, problem);
  if (problem.empty() && got < stat.size) {
    problem = SizeMismatch(got, stat.size);
  }
  // One byte more reaches the end of the entry, where libzip checks the CRC.
  if (problem.empty()) {
    uint8_t extra = 0;
    if (zip_fread(file, &extra, 1) < 0) problem = ZipErrorText(zip_file_get_error(file));
  }
  zip_fclose(file);
  return problem.empty() ? std::move(block) : nullptr;
}

// The entry's compressed bytes come from libzip as they are stored; libdeflate inflates them in
// one call, into exactly the size the archive gives, and the CRC is checked here. libzip is done
// with once the compressed bytes are copied out, so `lock` is released for the inflating.
std::unique_ptr<ByteBlock> ZipArchive::Inflate(int64_t index, const zip_stat_t& stat,
                                               std::unique_lock<std::mutex>& lock, std::string& problem) {
  if (!(stat.valid & ZIP_STAT_CRC)) {
    problem = "lacks its CRC in the archive's directory";
    return nullptr;
  }
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
  if (!file) {
    problem = ZipErrorText(zip_get_error(archive));
    return nullptr;
  }
  auto compressed = ByteBlock::Allocate(static_cast<size_t>(stat.comp_size));
  uint64_t got = ReadUpTo(file, compressed->MutableData(), stat.comp_size, problem);
  zip_fclose(file);
  lock.unlock();
  if (!problem.empty()) return nullptr;
  if (got < stat.comp_size) {
    problem = "is cut short";
    return nullptr;
  }

  auto block = ByteBlock::Allocate(static_cast<size_t>(stat.size));
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) throw std::bad_alloc();
  size_t inflated = 0;
  switch (libdeflate_deflate_decompress(inflater.get(), compressed->Data(), compressed->Size(), block->MutableData(),
                                        block->Size(), &inflated)) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      problem = "inflates to more than the " + std::to_string(stat.size) + " bytes the archive gives";
      return nullptr;
    default: problem = "damaged compressed data"; return nullptr;
  }
  if (inflated != stat.size) {
    problem = SizeMismatch(inflated, stat.size);
    return nullptr;
  }
  if (libdeflate_crc32(0, block->Data(), block->Size()) != stat.crc) {
    problem = "CRC error";
    return nullptr;
  }
  return block;
}
