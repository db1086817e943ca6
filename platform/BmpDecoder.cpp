#include <array>
#include <bit>
#include <climits>
#include <optional>

#include "platform/ImageDecoders.h"

// Windows bitmaps: uncompressed 8-bit palettised, 24-bit and 32-bit images, the latter also
// with byte-aligned bit fields. Every read goes through Reader, which checks its bounds.

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr std::uint32_t COMPRESSION_NONE = 0;
constexpr std::uint32_t COMPRESSION_BITFIELDS = 3;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// From this size on the header holds the alpha mask after the three colour masks.
constexpr std::uint32_t ALPHA_MASK_HEADER_SIZE = 56;
constexpr int PALETTE_CAPACITY = 256;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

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
  std::int64_t height = 0;  // rows stored bottom up when positive
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
};

// A channel stored as 8 contiguous bits of a 32-bit pixel; `present` is false for no mask.
struct Channel {
  bool present = false;
  int shift = 0;

  std::uint8_t From(std::uint32_t pixel) const {
    return present ? static_cast<std::uint8_t>(pixel >> shift) : 255;
  }
};

std::optional<Channel> ChannelOf(std::uint32_t mask) {
  if (mask == 0) return Channel{};
  const int shift = std::countr_zero(mask);
  if (shift % 8 != 0 || mask >> shift != 0xFF) return std::nullopt;
  return Channel{true, shift};
}

struct Layout {
  std::array<Channel, 4> channels;  // red, green, blue, alpha
};

bool Fail(std::string& error, const char* why) {
  error = std::string("BMP: ") + why;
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
  header.pixel_offset = *pixel_offset;
  header.header_size = *header_size;
  header.width = static_cast<std::int32_t>(*width);
  header.height = static_cast<std::int32_t>(*height);
  header.bits = *bits;
  header.compression = *compression;
  header.colours_used = *colours_used;
  if (header.height == INT32_MIN) return Fail(error, "damaged header");
  return true;
}

bool ReadLayout(const Reader& reader, const Header& header, Layout& layout, std::string& error) {
  const bool bit_fields = header.compression == COMPRESSION_BITFIELDS && header.bits == 32;
  if (header.compression != COMPRESSION_NONE && !bit_fields) {
    return Fail(error, "compressed bitmaps are not supported");
  }
  if (header.bits != 8 && header.bits != 24 && header.bits != 32) {
    return Fail(error, "only 8-, 24- and 32-bit bitmaps are supported");
  }
  if (!bit_fields) {
    layout.channels = {Channel{true, 16}, Channel{true, 8}, Channel{true, 0}, Channel{true, 24}};
    return true;
  }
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

// Palette entries the file does not hold stay black, so any index byte is safe.
bool ReadPalette(const Reader& reader, const Header& header,
                 std::array<std::uint32_t, PALETTE_CAPACITY>& palette, std::string& error) {
  const std::uint32_t count = header.colours_used == 0 ? PALETTE_CAPACITY : header.colours_used;
  if (count > PALETTE_CAPACITY) return Fail(error, "damaged palette");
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

std::uint32_t PixelAt(const std::uint8_t* row, int x, int bits,
                      const std::array<std::uint32_t, PALETTE_CAPACITY>& palette) {
  if (bits == 8) return palette[row[x]];
  if (bits == 24) {
    const std::uint8_t* p = row + 3 * x;
    return p[0] | p[1] << 8 | p[2] << 16 | OPAQUE_BLACK;
  }
  const std::uint8_t* p = row + 4 * x;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The fourth byte of a plain 32-bit bitmap is often left 0 by writers that mean no alpha, so
// alpha counts only when some pixel has it.
bool AnyAlpha(const Reader& reader, const Header& header, std::uint64_t stride, std::int64_t rows) {
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = reader.At(header.pixel_offset + stride * y);
    for (std::int64_t x = 0; x < header.width; ++x) {
      if (row[4 * x + 3] != 0) return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<Pixmap> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  const Reader reader(bytes);
  Header header;
  Layout layout;
  std::array<std::uint32_t, PALETTE_CAPACITY> palette;
  palette.fill(OPAQUE_BLACK);
  if (!ReadHeader(reader, header, error) || !ReadLayout(reader, header, layout, error)) {
    return nullptr;
  }
  if (header.bits == 8 && !ReadPalette(reader, header, palette, error)) return nullptr;
  const std::int64_t rows = header.height < 0 ? -header.height : header.height;
  if (!limits.Allow(header.width, rows, error)) return nullptr;
  const std::uint64_t stride = (static_cast<std::uint64_t>(header.width) * header.bits + 31) / 32 * 4;
  if (!reader.Has(header.pixel_offset, stride * static_cast<std::uint64_t>(rows))) {
    Fail(error, "file is truncated");
    return nullptr;
  }
  if (header.bits == 32 && header.compression == COMPRESSION_NONE &&
      !AnyAlpha(reader, header, stride, rows)) {
    layout.channels[3] = Channel{};
  }
  const bool has_alpha = header.bits == 32 && layout.channels[3].present;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(header.width), static_cast<int>(rows),
                                         has_alpha);
  for (int y = 0; y < pixmap->Height(); ++y) {
    const int stored_row = header.height < 0 ? y : pixmap->Height() - 1 - y;
    const std::uint8_t* source = reader.At(header.pixel_offset + stride * stored_row);
    std::uint8_t* target = pixmap->Row(y);
    for (int x = 0; x < pixmap->Width(); ++x) {
      StorePixel(target + 4 * x, PixelAt(source, x, header.bits, palette), layout);
    }
  }
  return pixmap;
}
