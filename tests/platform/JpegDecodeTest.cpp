#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ImageDecoders.h"

namespace {

constexpr ImageLimits LIMITS{4096};

// A grey progressive JPEG of `side` x `side` pixels in `scans` scans, each a valid step of the
// progression: the DC coefficients, then one AC coefficient after another, each sent in its top
// bits and refined one bit a scan (up to 694 scans).
std::vector<std::uint8_t> ProgressiveJpeg(int side, int scans) {
  std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}};
  constexpr int TOP_BIT = 10;  // the highest a scan may start at in 8-bit data
  for (int k = 1; k < DCTSIZE2 && static_cast<int>(script.size()) < scans; ++k) {
    for (int bit = TOP_BIT; bit >= 0 && static_cast<int>(script.size()) < scans; --bit) {
      script.push_back({1, {0}, k, k, bit == TOP_BIT ? 0 : bit + 1, bit});
    }
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(side);
  info.image_height = static_cast<JDIMENSION>(side);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  info.scan_info = script.data();
  info.num_scans = static_cast<int>(script.size());
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<size_t>(side));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < side; ++x) row[static_cast<size_t>(x)] = static_cast<std::uint8_t>(x * 37 + info.next_scanline * 11);
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// The file with its last scan (from its start-of-scan marker to the end-of-image marker) sent
// `times` times more: a refinement of bits already refined, which libjpeg only warns about.
std::vector<std::uint8_t> LastScanRepeated(const std::vector<std::uint8_t>& file, int times) {
  const std::vector<std::uint8_t> start_of_scan = {0xFF, 0xDA};
  const auto last = std::find_end(file.begin(), file.end(), start_of_scan.begin(), start_of_scan.end());
  const std::vector<std::uint8_t> scan(last, file.end() - 2);
  std::vector<std::uint8_t> repeated(file.begin(), file.end() - 2);
  for (int i = 0; i < times; ++i) repeated.insert(repeated.end(), scan.begin(), scan.end());
  repeated.insert(repeated.end(), {0xFF, 0xD9});
  return repeated;
}

}  // namespace

// A 4 kB file of 8192 x 8192 pixels in 10,000 repeated scans kept the decoder busy for minutes
// and was then taken for a good picture.
TEST(JpegDecoder, RefusesRepeatedScansAndMoreScansThanRealFilesHave) {
  std::string error;
  const auto most = ProgressiveJpeg(16, JPEG_MAX_SCANS);
  auto image = DecodeJpeg(most, LIMITS, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->Width(), 16);

  EXPECT_FALSE(DecodeJpeg(ProgressiveJpeg(16, JPEG_MAX_SCANS + 1), LIMITS, error));
  EXPECT_EQ(error, "JPEG: more than " + std::to_string(JPEG_MAX_SCANS) + " progressive scans");

  const auto repeated = LastScanRepeated(ProgressiveJpeg(16, 20), 1);
  EXPECT_FALSE(DecodeJpeg(repeated, LIMITS, error));
  EXPECT_TRUE(error.starts_with("JPEG: Inconsistent progression sequence")) << error;
}
