#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/ImageDecoders.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: ours jumps back
// to the decoding step that is running. Those steps keep nothing with a destructor on their
// frames, so the jump skips no clean-up; the caller's guard destroys the decompressor.
struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that the library's pointer to it leads back here
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Damaged data is only a warning to libjpeg (level -1), which makes up what it could not decode:
// a file that ends early is filled with grey, a scan that repeats or contradicts an earlier one
// is decoded all the same. Here every warning is an error. Trace messages (above 0) are ignored.
void StopAtWarning(j_common_ptr info, int level) {
  if (level == -1) ExitOnError(info);
}

// Each scan of a progressive file is a pass over the whole picture, so a few kilobytes of scans
// can keep the decoder busy for minutes; the number of scans is checked as they come in.
void StopAtTooManyScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= JPEG_MAX_SCANS) return;
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d progressive scans", JPEG_MAX_SCANS);
  std::longjmp(errors->jump, 1);
}

struct JpegReader {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};

  JpegReader() {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitOnError;
    errors.manager.emit_message = StopAtWarning;
    progress.progress_monitor = StopAtTooManyScans;
  }
  ~JpegReader() { jpeg_destroy_decompress(&info); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
};

bool ReadHeader(JpegReader& reader, std::span<const std::uint8_t> bytes, int reduction) {
  if (setjmp(reader.errors.jump) != 0) return false;
  jpeg_create_decompress(&reader.info);
  reader.info.progress = &reader.progress;
  jpeg_mem_src(&reader.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&reader.info, TRUE);
  reader.info.out_color_space = JCS_EXT_RGBA;
  reader.info.scale_num = 1;
  reader.info.scale_denom = static_cast<unsigned int>(reduction);
  jpeg_calc_output_dimensions(&reader.info);
  return true;
}

bool ReadPixels(JpegReader& reader, Pixmap& pixmap) {
  if (setjmp(reader.errors.jump) != 0) return false;
  jpeg_start_decompress(&reader.info);
  while (reader.info.output_scanline < reader.info.output_height) {
    JSAMPROW row = pixmap.Row(static_cast<int>(reader.info.output_scanline));
    jpeg_read_scanlines(&reader.info, &row, 1);
  }
  jpeg_finish_decompress(&reader.info);
  return true;
}

}  // namespace

std::unique_ptr<Pixmap> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                   std::string& error, int reduction) {
  JpegReader reader;
  if (!ReadHeader(reader, bytes, reduction)) {
    error = std::string("JPEG: ") + reader.errors.message;
    return nullptr;
  }
  if (!limits.Allow(reader.info.image_width, reader.info.image_height, error)) return nullptr;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(reader.info.output_width),
                                         static_cast<int>(reader.info.output_height), false);
  if (!ReadPixels(reader, *pixmap)) {
    error = std::string("JPEG: ") + reader.errors.message;
    return nullptr;
  }
  return pixmap;
}
