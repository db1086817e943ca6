/*
 * Builds a zip archive entirely in memory with libzip. An empty buffer source is opened as an
 * archive and each entry is added with its own compression. After zip_close, the written bytes are
 * read back out of that same source.
 */
#include "tools/bspgen/PakWriter.h"

#include <zip.h>

#include <stdexcept>

namespace PakWriter {

std::vector<uint8_t> Write(const std::vector<Entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create a zip archive");
  // zip_close releases the sources the archive owns. This extra reference keeps target alive for
  // reading afterwards, and zip_source_free below drops it.
  zip_source_keep(target);
  for (const auto& entry : entries) {
    // The last argument 0 means libzip does not free the buffer, and the data is read when
    // zip_close writes the archive.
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
    zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace PakWriter
