/*
 * Builds image files in memory for decoder tests. EncodePng writes plain 8-bit RGB or RGBA through
 * libpng's simplified API. EncodePngSamples uses the full write API for any colour type, depth,
 * interlacing and ancillary chunk, turning libpng errors into an exception via setjmp/longjmp.
 * EncodeJpeg uses libjpeg, optionally with a hand-built progressive scan script. BMP files are
 * assembled byte by byte: BmpHeaders writes the headers, then the palette and rows follow,
 * bottom-up and padded to 4 bytes unless the caller asks otherwise.
 */
#include "tests/support/ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "platform/Pixmap.h"

// Takes the first four bytes of each pixel, stepping by BYTES_PER_PIXEL, so it yields width x
// height entries.
std::vector<std::array<int, 4>> PixelsOf(const Pixmap& pixmap) {
  std::vector<std::array<int, 4>> pixels;
  for (int y = 0; y < pixmap.Height(); ++y) {
    for (int x = 0; x < pixmap.Width(); ++x) {
      // Row(y) gives the start of row y, so any padding at a row's end is skipped.
      const std::uint8_t* p = pixmap.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
      pixels.push_back({p[0], p[1], p[2], p[3]});
    }
  }
  return pixels;
}

TestImage::TestImage(int width, int height, int channels)
    : width(width), height(height), channels(channels),
      pixels(static_cast<std::size_t>(width) * height * channels) {}

TestImage TestImage::Filled(int width, int height, int channels, std::uint8_t red,
                            std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  TestImage image(width, height, channels);
  image.Fill(0, 0, width, height, red, green, blue, alpha);
  return image;
}

void TestImage::Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha) {
  // Pixels are packed with no row padding, so pixel (x, y) starts at (y * width + x) * channels.
  std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  // An RGB image has no fourth byte, so its alpha is dropped.
  if (channels == 4) pixel[3] = alpha;
}

void TestImage::Fill(int x, int y, int w, int h, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue, std::uint8_t alpha) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) Set(column, row, red, green, blue, alpha);
  }
}

std::vector<std::uint8_t> EncodePng(const TestImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call passes no buffer and only reports the size needed; a row stride of 0 makes
  // libpng derive it from the width and format.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(png.message);
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(png.message);
  }
  // The second call sets `size` to the bytes actually written, which can be fewer than the first
  // estimate.
  bytes.resize(size);
  return bytes;
}

namespace {

int ChannelsOf(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    // Grey and palette images have one sample per pixel.
    default:
      return 1;
  }
}

// Samples packed as the PNG stores them: big-endian 16-bit, or several to a byte from the top bit.
std::vector<std::vector<std::uint8_t>> PackRows(int width, int height,
                                                const std::vector<std::uint16_t>& samples,
                                                const PngLayout& layout) {
  // Row bytes round the bit count up to whole bytes. For example, 3 pixels of RGB at 4 bits is 36
  // bits, or 5 bytes.
  const int per_row = width * ChannelsOf(layout.colour_type);
  const int bits = layout.bit_depth;
  std::vector<std::vector<std::uint8_t>> rows(
      height, std::vector<std::uint8_t>((static_cast<std::size_t>(per_row) * bits + 7) / 8));
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < per_row; ++i) {
      // at() throws if `samples` holds fewer values than width x height x channels.
      const std::uint16_t sample = samples.at(static_cast<std::size_t>(y) * per_row + i);
      std::uint8_t* row = rows[y].data();
      if (bits == 16) {
        row[2 * i] = static_cast<std::uint8_t>(sample >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(sample);
      } else {
        const int bit = i * bits;
        // Sub-byte samples fill each byte from the top bit. At 2 bits, sample i = 1 starts at bit
        // 2 and is shifted left by 8 - 2 - 2 = 4.
        row[bit / 8] |= static_cast<std::uint8_t>(sample << (8 - bits - bit % 8));
      }
    }
  }
  return rows;
}

// The smallest profile libpng accepts: a 128-byte header of the colour space and no tags.
std::vector<std::uint8_t> MinimalIccProfile(bool grey) {
  // 128 header bytes plus a 4-byte tag count, left at zero.
  std::vector<std::uint8_t> profile(132, 0);
  // ICC fields are big-endian, so the top byte is written first.
  auto put = [&profile](std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      profile[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
  };
  // Packs four characters into one big-endian word, the way signature fields are stored.
  auto tag = [&put](std::size_t offset, const char* text) {
    put(offset, static_cast<std::uint32_t>(text[0]) << 24 | text[1] << 16 | text[2] << 8 | text[3]);
  };
  // The profile's size field must match its length, 132.
  put(0, 132);
  put(8, 0x02100000);
  tag(12, "mntr");
  tag(16, grey ? "GRAY" : "RGB ");
  tag(20, "XYZ ");
  tag(36, "acsp");
  put(68, 0x0000F6D6);  // the D50 illuminant
  put(72, 0x00010000);
  put(76, 0x0000D32D);
  return profile;
}

// Write output and the last error message, shared with libpng's callbacks through its io and error
// pointers.
struct PngOutput {
  std::vector<std::uint8_t> bytes;
  std::string message;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  // libpng may call this many times per image, so each call appends.
  output->bytes.insert(output->bytes.end(), data, data + size);
}

// Output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

[[noreturn]] void StopWriting(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->message = message;
  // libpng requires its error handler not to return, so control jumps back to the setjmp in
  // WritePng.
  png_longjmp(png, 1);
}

// What libpng is given, all made before WritePng's jump point so that an error skips no
// destructor.
struct PngParts {
  std::vector<std::vector<std::uint8_t>> packed_rows;
  std::vector<png_bytep> rows;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> profile;
};

bool WritePng(png_structp png, png_infop info, int width, int height, const PngLayout& layout,
              PngParts& parts, PngOutput& output) {
  // The jump point must stay in a live frame while libpng runs, so everything from here to the end
  // runs under it. An error returns false.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &output, AppendBytes, FlushNothing);
  // IHDR must come first, since the later chunks depend on the colour type and depth.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               layout.bit_depth, layout.colour_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!parts.palette.empty()) {
    png_set_PLTE(png, info, parts.palette.data(), static_cast<int>(parts.palette.size()));
  }
  if (!layout.palette_alpha.empty()) {
    png_set_tRNS(png, info, layout.palette_alpha.data(),
                 static_cast<int>(layout.palette_alpha.size()), nullptr);
  }
  if (!layout.transparent.empty()) {
    png_color_16 colour{};
    // For a grey image only `gray` counts; an RGB image also sets the three colour values.
    colour.gray = layout.transparent[0];
    if (layout.transparent.size() == 3) {
      colour.red = layout.transparent[0];
      colour.green = layout.transparent[1];
      colour.blue = layout.transparent[2];
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (layout.gamma > 0) png_set_gAMA(png, info, layout.gamma);
  if (layout.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!parts.profile.empty()) {
    png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, parts.profile.data(),
                 static_cast<png_uint_32>(parts.profile.size()));
  }
  png_write_info(png, info);
  // Makes png_write_image do the Adam7 passes itself when interlacing is on; the rows stay whole
  // and in order.
  png_set_interlace_handling(png);
  png_write_image(png, parts.rows.data());
  // Writes any chunks still pending and the closing IEND.
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePngSamples(int width, int height,
                                           const std::vector<std::uint16_t>& samples,
                                           const PngLayout& layout) {
  PngParts parts;
  parts.packed_rows = PackRows(width, height, samples, layout);
  for (auto& row : parts.packed_rows) parts.rows.push_back(row.data());
  // Takes whole RGB triples; a trailing incomplete triple is ignored. For example, 7 bytes make 2
  // entries.
  for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
    parts.palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
  }
  if (layout.icc_profile)
    parts.profile = MinimalIccProfile((layout.colour_type & PNG_COLOR_MASK_COLOR) == 0);
  PngOutput output;
  // `output` serves as the error pointer, so StopWriting can store the message there.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, StopWriting, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = WritePng(png, info, width, height, layout, parts, output);
  // Freed before the possible throw, so a failed write does not leak libpng's structures.
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("PNG fixture: " + output.message);
  return output.bytes;
}

namespace {

// A progression of `scans` valid steps for one component: the DC coefficients, then one AC
// coefficient after another, each sent in its top bits and refined one bit a scan (up to 694).
std::vector<jpeg_scan_info> ProgressionOf(int scans) {
  // The first scan sends the DC coefficients of component 0 in full: Ss = Se = 0 and Ah = Al = 0.
  std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}};
  constexpr int TOP_BIT = 10;  // the highest a scan may start at in 8-bit data
  // Each AC coefficient k gets 11 scans: one at Al = 10, then refinements with Ah = bit + 1 and Al
  // = bit down to 0. That makes 1 + 63 x 11 = 694 scans at most. With scans = 3, the script is DC,
  // then k = 1 at (Ah 0, Al 10), then k = 1 at (Ah 10, Al 9).
  for (int k = 1; k < DCTSIZE2 && static_cast<int>(script.size()) < scans; ++k) {
    for (int bit = TOP_BIT; bit >= 0 && static_cast<int>(script.size()) < scans; --bit) {
      script.push_back({1, {0}, k, k, bit == TOP_BIT ? 0 : bit + 1, bit});
    }
  }
  return script;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality, int progressive_scans) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = image.channels;
  // The colour space is set before jpeg_set_defaults, because the defaults depend on it.
  info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : image.channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  std::vector<jpeg_scan_info> script;
  if (progressive_scans > 0) {
    script = ProgressionOf(progressive_scans);
    // libjpeg keeps this pointer, so `script` must live until compression finishes, which it does
    // as a local here.
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines takes non-const row pointers, hence the cast.
    JSAMPROW row = const_cast<std::uint8_t*>(
        &image.pixels[static_cast<std::size_t>(info.next_scanline) * image.width * image.channels]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // jpeg_mem_dest allocated `buffer`, so the bytes are copied out and the buffer released with
  // free.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

namespace {

// BMP integers are little-endian: low byte first.
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

constexpr std::uint32_t BMP_RLE8 = 1;
constexpr std::uint32_t BMP_RLE4 = 2;
constexpr std::uint32_t BMP_BITFIELDS = 3;

// File header and an info header of 40 bytes, or of 56 with four masks; the pixels follow
// `palette_entries` palette entries.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bits, std::uint32_t compression,
                                     const std::vector<std::uint32_t>& masks, int palette_entries,
                                     std::uint32_t pixel_bytes) {
  const std::uint32_t header_size = masks.empty() ? 40 : 56;
  // The pixels start after the 14-byte file header, the info header and 4 bytes per palette entry.
  // For example, 8 bits with 256 entries gives 14 + 40 + 1024 = 1078.
  const std::uint32_t pixel_offset = 14 + header_size + 4 * palette_entries;
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  Put32(bytes, pixel_offset + pixel_bytes);
  Put32(bytes, 0);
  Put32(bytes, pixel_offset);
  Put32(bytes, header_size);
  Put32(bytes, static_cast<std::uint32_t>(width));
  // A negative height marks a top-down bitmap.
  Put32(bytes, static_cast<std::uint32_t>(height));
  Put16(bytes, 1);
  Put16(bytes, static_cast<std::uint32_t>(bits));
  Put32(bytes, compression);
  Put32(bytes, pixel_bytes);
  // These two fields are the horizontal and vertical resolution, which decoders may ignore.
  Put32(bytes, 2835);
  Put32(bytes, 2835);
  Put32(bytes, static_cast<std::uint32_t>(palette_entries));
  Put32(bytes, 0);
  if (!masks.empty()) {
    // The mask slots are always four; missing masks are written as 0.
    for (std::size_t i = 0; i < 4; ++i) Put32(bytes, i < masks.size() ? masks[i] : 0);
  }
  return bytes;
}

// Rows are padded to a multiple of 32 bits. For example, width 3 at 24 bits is 72 bits, or 12
// bytes: 9 used and 3 of padding.
int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Rows bottom first, each padded to 4 bytes, from `store_row(y, row)` filling one top-down row.
template <typename StoreRow>
void AppendRows(std::vector<std::uint8_t>& bytes, int width, int height, int bits,
                StoreRow store_row) {
  // File rows run bottom first, while store_row is given the top-down y.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(Stride(width, bits)), 0);
    store_row(y, row);
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TestImage& image, bool top_down) {
  // 3 channels give a 24-bit bitmap, 4 give 32.
  const int bits = image.channels * 8;
  const int stride = Stride(image.width, bits);
  auto bytes = BmpHeaders(image.width, top_down ? -image.height : image.height, bits, 0, {}, 0,
                          static_cast<std::uint32_t>(stride * image.height));
  for (int i = 0; i < image.height; ++i) {
    // Bottom-up files store the last image row first; top-down ones keep the image order.
    const int y = top_down ? i : image.height - 1 - i;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel =
          &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
      std::uint8_t* stored = &row[static_cast<std::size_t>(x) * image.channels];
      // BMP stores blue, green, red, so the first and third channels swap.
      stored[0] = pixel[2];
      stored[1] = pixel[1];
      stored[2] = pixel[0];
      if (image.channels == 4) stored[3] = pixel[3];
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

std::vector<std::uint8_t> EncodeBmpIndexed(int width, int height, int bits,
                                           const std::vector<std::uint8_t>& indices,
                                           const std::vector<std::uint32_t>& palette) {
  auto bytes = BmpHeaders(width, height, bits, 0, {}, static_cast<int>(palette.size()),
                          static_cast<std::uint32_t>(Stride(width, bits) * height));
  // 0xRRGGBB written little-endian becomes blue, green, red and a zero byte, the order bitmap
  // palettes use.
  for (std::uint32_t entry : palette) Put32(bytes, entry);
  AppendRows(bytes, width, height, bits, [&](int y, std::vector<std::uint8_t>& row) {
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      const std::uint8_t index = indices.at(static_cast<std::size_t>(y) * width + x);
      // Packed from the top bit as in PackRows. For example, at 4 bits pixel x = 1 lands in the
      // low nibble of byte 0.
      row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
    }
  });
  return bytes;
}

std::vector<std::uint8_t> EncodeBmpRunLengths(int width, int height, int bits,
                                              const std::vector<std::uint8_t>& codes,
                                              const std::vector<std::uint32_t>& palette) {
  // Any depth other than 8 is marked as RLE4. The codes are stored unchecked, and their length is
  // the image size.
  auto bytes = BmpHeaders(width, height, bits, bits == 8 ? BMP_RLE8 : BMP_RLE4, {},
                          static_cast<int>(palette.size()),
                          static_cast<std::uint32_t>(codes.size()));
  for (std::uint32_t entry : palette) Put32(bytes, entry);
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  return bytes;
}

std::vector<std::uint8_t> EncodeBmp16(int width, int height,
                                      const std::vector<std::uint16_t>& pixels,
                                      const std::vector<std::uint32_t>& masks) {
  // With masks, the header grows to 56 bytes and the compression becomes bit fields; without them
  // it is plain 0.
  auto bytes = BmpHeaders(width, height, 16, masks.empty() ? 0 : BMP_BITFIELDS, masks, 0,
                          static_cast<std::uint32_t>(Stride(width, 16) * height));
  AppendRows(bytes, width, height, 16, [&](int y, std::vector<std::uint8_t>& row) {
    for (int x = 0; x < width; ++x) {
      const std::uint16_t pixel = pixels.at(static_cast<std::size_t>(y) * width + x);
      // Each pixel is written low byte first.
      row[2 * x] = static_cast<std::uint8_t>(pixel);
      row[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
    }
  });
  return bytes;
}
