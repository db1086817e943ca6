// Decodes the input with the decoder named by FUZZ_DECODER (DecodePng, DecodeJpeg, DecodeBmp or
// DecodeTga).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/ImageDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large enough for every header field to matter, small enough that one input decodes quickly.
  const ImageLimits limits{2048};
  std::string error;
  auto image = FUZZ_DECODER(std::span<const std::uint8_t>(data, size), limits, error);
  // Every pixel of a decoded image must be readable.
  if (image) {
    unsigned sum = 0;
    for (int y = 0; y < image->Height(); ++y) {
      const std::uint8_t* row = image->Row(y);
      for (int x = 0; x < image->Width() * Pixmap::BYTES_PER_PIXEL; ++x) sum += row[x];
    }
    volatile unsigned kept = sum;
    (void)kept;
  }
  return 0;
}
