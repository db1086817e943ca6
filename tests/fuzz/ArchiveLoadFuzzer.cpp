// Opens the input as a .pk3 archive as the viewer does: the central directory and its names,
// every entry read with the loader's limit, and the level the viewer would choose loaded whole.
#include <cstddef>
#include <cstdint>

#include "bsp/MapArchive.h"
#include "platform/ZipArchive.h"
#include "tests/fuzz/LevelLoad.h"

namespace {

// Entries read per input: enough for every path through the reader, few enough for speed.
constexpr size_t MAX_ENTRIES = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto archive = ZipArchive::OpenBytes(ByteBlock::CopyOf(data, size), error);
  if (!archive) return 0;
  const auto names = archive->EntryNames();
  for (size_t i = 0; i < names.size() && i < MAX_ENTRIES; ++i) archive->ReadEntry(names[i], TBSP::BSP_MAX_FILE_SIZE, error);

  std::string level = MapArchive::ChooseLevel(MapArchive::Levels(*archive));
  if (level.empty()) return 0;
  auto entry = archive->ReadEntry(level, TBSP::BSP_MAX_FILE_SIZE, error);
  if (!entry) return 0;
  BinaryStream stream(std::move(entry));
  LoadAndFreeLevel("input.pk3:" + level, stream);
  return 0;
}
