// Loads the input as a whole level: directory checks, every lump reader, the entity parser,
// the texture names and the assembly of the map meshes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/LevelLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BinaryStream stream(ByteBlock::CopyOf(data, size));
  LoadAndFreeLevel("input.bsp", stream);
  return 0;
}
