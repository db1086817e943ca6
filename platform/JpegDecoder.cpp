#include <csetjmp>
#include <cstdio>

#include <jerror.h>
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

// A file that ends early is only a warning to libjpeg, which fills the rest with grey; here it
// is an error. Other warnings concern harmless oddities of real files and are let through.
void StopAtEarlyEnd(j_common_ptr info, int level) {
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) ExitOnError(info);
}

struct JpegReader {
  jpeg_decompress_struct info{};
  JpegErrors errors{};

  JpegReader() {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitOnError;
    errors.manager.emit_message = StopAtEarlyEnd;
  }
  ~JpegReader() { jpeg_destroy_decompress(&info); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
};

bool ReadHeader(JpegReader& reader, std::span<const std::uint8_t> bytes, int reduction) {
  if (setjmp(reader.errors.jump) != 0) return false;
  jpeg_create_decompress(&reader.info);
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
