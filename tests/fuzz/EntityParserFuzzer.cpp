// Parses the input as the text of an entity lump.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bsp/TBSP.h"
#include "platform/Bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  Bank buffer(static_cast<int>(size));
  if (size > 0) std::memcpy(buffer.Data(), data, size);
  // The map deletes its entity records with itself, so that the leak check sees only what the
  // parser itself lost.
  TBSP map;
  map.ParseEntities(buffer);
  return 0;
}
