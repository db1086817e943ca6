// Opens the input as a .pk3 archive both ways the viewer does: as a level's archive (checked
// whole when it is opened; its entries read with the loader's limit and the level the viewer
// would choose loaded whole), and as an archive of a game folder (only its directory read when
// it is opened, each entry checked as it is read, with the limit of an image file).
#include <cstddef>
#include <cstdint>

#include "bsp/MapArchive.h"
#include "platform/ImageDecoders.h"
#include "platform/ZipArchive.h"
#include "tests/fuzz/LevelLoad.h"

namespace {

// Entries read per input: enough for every path through the reader, few enough for speed.
constexpr size_t MAX_ENTRIES = 16;

std::unique_ptr<ZipArchive> OpenAndReadEntries(const std::uint8_t* data, std::size_t size, ZipArchive::Checks checks,
                                               int64_t max_size) {
  std::string error;
  auto archive = ZipArchive::OpenBytes(ByteBlock::CopyOf(data, size), error, checks);
  if (!archive) return nullptr;
  const auto names = archive->EntryNames();
  for (size_t i = 0; i < names.size() && i < MAX_ENTRIES; ++i) archive->ReadEntry(names[i], max_size, error);
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OpenAndReadEntries(data, size, ZipArchive::Checks::EACH_ENTRY, MAX_IMAGE_FILE);
  auto archive = OpenAndReadEntries(data, size, ZipArchive::Checks::WHOLE_ARCHIVE, TBSP::BSP_MAX_FILE_SIZE);
  if (!archive) return 0;
  std::string level = MapArchive::ChooseLevel(MapArchive::Levels(*archive));
  if (level.empty()) return 0;
  std::string error;
  auto entry = archive->ReadEntry(level, TBSP::BSP_MAX_FILE_SIZE, error);
  if (!entry) return 0;
  BinaryStream stream(std::move(entry));
  LoadAndFreeLevel("input.pk3:" + level, stream);
  return 0;
}
