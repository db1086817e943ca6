#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <optional>

#include "platform/ImageDecoders.h"

// Windows bitmaps: palettised 1-, 4- and 8-bit images, uncompressed or (4- and 8-bit) run-length
// encoded, and 16-, 24- and 32-bit images, the 16- and 32-bit ones also with bit fields of up to
// 8 bits a channel. Every read goes through Reader, which checks its bounds.

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr std::uint32_t COMPRESSION_NONE = 0;
constexpr std::uint32_t COMPRESSION_RLE8 = 1;
constexpr std::uint32_t COMPRESSION_RLE4 = 2;
constexpr std::uint32_t COMPRESSION_BITFIELDS = 3;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// From this size on the header holds the alpha mask after the three colour masks.
constexpr std::uint32_t ALPHA_MASK_HEADER_SIZE = 56;
constexpr int PALETTE_CAPACITY = 256;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr int MAX_CHANNEL_BITS = 8;

class Reader {
public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

  bool Has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  }
  std::optional<std::uint32_t> U32(std::uint64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    const std::uint8_t* p = bytes.data() + offset;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::optional<std::uint16_t> U16(std::uint64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    const std::uint8_t* p = bytes.data() + offset;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  const std::uint8_t* At(std::uint64_t offset) const { return bytes.data() + offset; }

private:
  std::span<const std::uint8_t> bytes;
};

struct Header {
  std::uint32_t pixel_offset = 0;
  std::uint32_t header_size = 0;
  std::int64_t width = 0;
  std::int64_t rows = 0;
  bool top_down = false;  // rows are stored bottom up unless the height is negative
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;

  bool RunLength() const {
    return compression == COMPRESSION_RLE8 || compression == COMPRESSION_RLE4;
  }
};

// A channel stored as up to 8 contiguous bits of a pixel, widened to 8 bits by `levels`;
// `present` is false for no mask.
struct Channel {
  bool present = false;
  int shift = 0;
  std::uint32_t max = 0;
  std::array<std::uint8_t, 1 << MAX_CHANNEL_BITS> levels{};

  std::uint8_t From(std::uint32_t pixel) const {
    return present ? levels[(pixel >> shift) & max] : 255;
  }
};

std::optional<Channel> ChannelOf(std::uint32_t mask) {
  if (mask == 0) return Channel{};
  Channel channel;
  channel.present = true;
  channel.shift = std::countr_zero(mask);
  channel.max = mask >> channel.shift;
  if (channel.max >= 1u << MAX_CHANNEL_BITS || (channel.max & (channel.max + 1)) != 0) {
    return std::nullopt;
  }
  for (std::uint32_t v = 0; v <= channel.max; ++v) {
    channel.levels[v] = static_cast<std::uint8_t>((v * 255 + channel.max / 2) / channel.max);
  }
  return channel;
}

struct Layout {
  std::array<Channel, 4> channels;  // red, green, blue, alpha
};

using Palette = std::array<std::uint32_t, PALETTE_CAPACITY>;

bool Fail(std::string& error, const std::string& why) {
  error = "BMP: " + why;
  return false;
}

bool ReadHeader(const Reader& reader, Header& header, std::string& error) {
  const auto pixel_offset = reader.U32(10);
  const auto header_size = reader.U32(14);
  const auto width = reader.U32(18);
  const auto height = reader.U32(22);
  const auto planes = reader.U16(26);
  const auto bits = reader.U16(28);
  const auto compression = reader.U32(30);
  const auto colours_used = reader.U32(46);
  if (!pixel_offset || !header_size || !colours_used) return Fail(error, "file is truncated");
  if (*header_size < INFO_HEADER_SIZE) return Fail(error, "unsupported header");
  if (*planes != 1) return Fail(error, "damaged header");
  const std::int64_t stored_height = static_cast<std::int32_t>(*height);
  if (stored_height == INT32_MIN) return Fail(error, "damaged header");
  header.pixel_offset = *pixel_offset;
  header.header_size = *header_size;
  header.width = static_cast<std::int32_t>(*width);
  header.rows = stored_height < 0 ? -stored_height : stored_height;
  header.top_down = stored_height < 0;
  header.bits = *bits;
  header.compression = *compression;
  header.colours_used = *colours_used;
  return true;
}

bool CheckKind(const Header& header, std::string& error) {
  const int bits = header.bits;
  const std::string kind = std::to_string(bits) + "-bit";
  switch (header.compression) {
    case COMPRESSION_NONE:
      if (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) {
        return true;
      }
      return Fail(error, kind + " pixels are not supported");
    case COMPRESSION_RLE8:
    case COMPRESSION_RLE4: {
      const int encoded_bits = header.compression == COMPRESSION_RLE8 ? 8 : 4;
      if (bits != encoded_bits) {
        return Fail(error, "damaged header: " + std::to_string(encoded_bits) +
                               "-bit run-length encoding of " + kind + " pixels");
      }
      if (header.top_down) return Fail(error, "damaged header: run-length encoded rows top down");
      return true;
    }
    case COMPRESSION_BITFIELDS:
      if (bits == 16 || bits == 32) return true;
      return Fail(error, "damaged header: bit fields of " + kind + " pixels");
    default:
      return Fail(error, "compression type " + std::to_string(header.compression) +
                             " is not supported (JPEG, PNG or another format inside the bitmap)");
  }
}

Layout DefaultLayout(int bits) {
  Layout layout;
  const bool five_bits = bits == 16;
  const std::array<std::uint32_t, 4> masks = {five_bits ? 0x7C00u : 0xFF0000u,
                                              five_bits ? 0x03E0u : 0x00FF00u,
                                              five_bits ? 0x001Fu : 0x0000FFu,
                                              five_bits ? 0u : 0xFF000000u};
  for (int c = 0; c < 4; ++c) layout.channels[c] = *ChannelOf(masks[c]);
  return layout;
}

bool ReadLayout(const Reader& reader, const Header& header, Layout& layout, std::string& error) {
  layout = DefaultLayout(header.bits);
  if (header.compression != COMPRESSION_BITFIELDS) return true;
  const std::uint64_t masks = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  std::array<std::optional<std::uint32_t>, 4> mask = {reader.U32(masks), reader.U32(masks + 4),
                                                      reader.U32(masks + 8), std::uint32_t{0}};
  if (header.header_size >= ALPHA_MASK_HEADER_SIZE) mask[3] = reader.U32(masks + 12);
  for (int c = 0; c < 4; ++c) {
    if (!mask[c]) return Fail(error, "file is truncated");
    const auto channel = ChannelOf(*mask[c]);
    if (!channel) return Fail(error, "unsupported bit fields");
    layout.channels[c] = *channel;
  }
  return true;
}

// Palette entries the file does not hold stay black, so any index is safe.
bool ReadPalette(const Reader& reader, const Header& header, Palette& palette,
                 std::string& error) {
  palette.fill(OPAQUE_BLACK);
  if (header.bits > 8) return true;
  if (header.colours_used > PALETTE_CAPACITY) return Fail(error, "damaged palette");
  // Indices cannot reach entries past 2^bits, whatever count the header gives.
  const std::uint32_t indices = 1u << header.bits;
  const std::uint32_t count =
      header.colours_used == 0 ? indices : std::min(header.colours_used, indices);
  const std::uint64_t start = FILE_HEADER_SIZE + static_cast<std::uint64_t>(header.header_size);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto entry = reader.U32(start + 4 * i);
    if (!entry) return Fail(error, "file is truncated");
    palette[i] = *entry | OPAQUE_BLACK;
  }
  return true;
}

void StorePixel(std::uint8_t* target, std::uint32_t pixel, const Layout& layout) {
  for (int c = 0; c < 4; ++c) target[c] = layout.channels[c].From(pixel);
}

std::uint32_t PixelAt(const std::uint8_t* row, std::int64_t x, int bits, const Palette& palette) {
  switch (bits) {
    case 1:
      return palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
      return palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
    case 8:
      return palette[row[x]];
    case 16:
      return row[2 * x] | row[2 * x + 1] << 8;
    case 24: {
      const std::uint8_t* p = row + 3 * x;
      return p[0] | p[1] << 8 | p[2] << 16 | OPAQUE_BLACK;
    }
    default: {
      const std::uint8_t* p = row + 4 * x;
      return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
  }
}

// The fourth byte of a plain 32-bit bitmap is often left 0 by writers that mean no alpha, so
// alpha counts only when some pixel has it.
bool AnyAlpha(const Reader& reader, const Header& header, std::uint64_t stride) {
  for (std::int64_t y = 0; y < header.rows; ++y) {
    const std::uint8_t* row = reader.At(header.pixel_offset + stride * y);
    for (std::int64_t x = 0; x < header.width; ++x) {
      if (row[4 * x + 3] != 0) return true;
    }
  }
  return false;
}

std::unique_ptr<Pixmap> ReadUncompressed(const Reader& reader, const Header& header,
                                         Layout& layout, const Palette& palette,
                                         std::string& error) {
  const std::uint64_t stride =
      (static_cast<std::uint64_t>(header.width) * header.bits + 31) / 32 * 4;
  if (!reader.Has(header.pixel_offset, stride * static_cast<std::uint64_t>(header.rows))) {
    Fail(error, "file is truncated");
    return nullptr;
  }
  if (header.bits == 32 && header.compression == COMPRESSION_NONE &&
      !AnyAlpha(reader, header, stride)) {
    layout.channels[3] = Channel{};
  }
  const bool has_alpha = (header.bits == 16 || header.bits == 32) && layout.channels[3].present;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(header.width),
                                         static_cast<int>(header.rows), has_alpha);
  for (int y = 0; y < pixmap->Height(); ++y) {
    const int stored_row = header.top_down ? y : pixmap->Height() - 1 - y;
    const std::uint8_t* source = reader.At(header.pixel_offset + stride * stored_row);
    std::uint8_t* target = pixmap->Row(y);
    for (int x = 0; x < pixmap->Width(); ++x) {
      StorePixel(target + 4 * x, PixelAt(source, x, header.bits, palette), layout);
    }
  }
  return pixmap;
}

// Run-length codes: a count of 0 is followed by one of these or by the length of a stretch of
// literal pixels.
constexpr std::uint8_t END_OF_LINE = 0;
constexpr std::uint8_t END_OF_BITMAP = 1;
constexpr std::uint8_t DELTA = 2;

// Walks the codes of a run-length encoded bitmap and calls put(x, y, index) for every pixel
// that lands inside the image, y counted from the bottom row. Runs, literal stretches and deltas
// may reach past the image; what falls outside is dropped, and no pixel is put twice, since
// every code moves right or up. Fails when the codes end early: before the end-of-bitmap code
// with rows still to fill.
template <typename Put>
bool WalkRunLengths(const Reader& reader, const Header& header, Put&& put, std::string& error) {
  const bool nibbles = header.bits == 4;
  std::uint64_t at = header.pixel_offset;
  std::int64_t x = 0;
  std::int64_t y = 0;
  // Puts `count` pixels from the current position on, the i-th with index index_of(i).
  auto put_pixels = [&](std::int64_t count, auto index_of) {
    const std::int64_t inside =
        y < header.rows ? std::clamp<std::int64_t>(header.width - x, 0, count) : 0;
    for (std::int64_t i = 0; i < inside; ++i) put(x + i, y, index_of(i));
    x += count;
  };
  while (true) {
    if (!reader.Has(at, 2)) {
      const bool complete = y >= header.rows || (y == header.rows - 1 && x >= header.width);
      return complete || Fail(error, "file is truncated");
    }
    const std::uint8_t count = reader.At(at)[0];
    const std::uint8_t code = reader.At(at)[1];
    at += 2;
    if (count > 0) {
      // A run repeats one index, or alternates the two nibbles of its byte.
      put_pixels(count, [&](std::int64_t i) {
        return nibbles ? (i % 2 == 0 ? code >> 4 : code & 0xF) : code;
      });
    } else if (code == END_OF_LINE) {
      x = 0;
      ++y;
    } else if (code == END_OF_BITMAP) {
      return true;
    } else if (code == DELTA) {
      if (!reader.Has(at, 2)) return Fail(error, "file is truncated");
      x += reader.At(at)[0];
      y += reader.At(at)[1];
      at += 2;
    } else {
      // A literal stretch of `code` indices, padded to a whole number of 16-bit words.
      const std::uint64_t size = nibbles ? (code + 1) / 2 : code;
      if (!reader.Has(at, size)) return Fail(error, "file is truncated");
      const std::uint8_t* literal = reader.At(at);
      put_pixels(code, [&](std::int64_t i) {
        return nibbles ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0xF) : literal[i];
      });
      at += size + size % 2;
    }
  }
}

// Pixels that the codes skip are left transparent, so the image has alpha only when some are.
// A first walk checks the codes and counts the pixels they paint before any memory is taken; a
// second paints them.
std::unique_ptr<Pixmap> ReadRunLengths(const Reader& reader, const Header& header,
                                       const Layout& layout, const Palette& palette,
                                       std::string& error) {
  std::int64_t painted = 0;
  if (!WalkRunLengths(reader, header, [&](std::int64_t, std::int64_t, int) { ++painted; },
                      error)) {
    return nullptr;
  }
  const bool has_alpha = painted < header.width * header.rows;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(header.width),
                                         static_cast<int>(header.rows), has_alpha);
  WalkRunLengths(reader, header,
                 [&](std::int64_t x, std::int64_t y, int index) {
                   std::uint8_t* target = pixmap->Row(pixmap->Height() - 1 - static_cast<int>(y));
                   StorePixel(target + 4 * x, palette[index], layout);
                 },
                 error);
  return pixmap;
}

}  // namespace

std::unique_ptr<Pixmap> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  const Reader reader(bytes);
  Header header;
  Layout layout;
  Palette palette;
  if (!ReadHeader(reader, header, error) || !CheckKind(header, error) ||
      !ReadLayout(reader, header, layout, error) ||
      !ReadPalette(reader, header, palette, error) ||
      !limits.Allow(header.width, header.rows, error)) {
    return nullptr;
  }
  if (header.RunLength()) return ReadRunLengths(reader, header, layout, palette, error);
  return ReadUncompressed(reader, header, layout, palette, error);
}
