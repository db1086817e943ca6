#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageDecoders.h"
#include "tests/support/ImageFiles.h"

namespace {

constexpr ImageLimits LIMITS{4096};

// A grey progressive JPEG of `side` x `side` pixels in `scans` scans.
std::vector<std::uint8_t> ProgressiveJpeg(int side, int scans) {
  TestImage image(side, side, 1);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) image.pixels[static_cast<size_t>(y * side + x)] = static_cast<std::uint8_t>(x * 37 + y * 11);
  }
  return EncodeJpeg(image, 75, scans);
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
