// Parses the input as the text of an entity lump.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPentity.h"
#include "platform/Bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  // The parser needs only the split table, allocated once.
  static const bool allocated = (AllocateMapTables(), true);
  (void)allocated;
  Bank buffer(static_cast<int>(size));
  if (size > 0) std::memcpy(buffer.Data(), data, size);
  TBSP map;
  map.ParseEntities(buffer);
  // The records live until the program ends in the viewer; here each input frees its own, so
  // that the leak check sees only what the parser itself lost.
  for (TBSPentity* entity : TBSP::BSP_EntityList) delete entity;
  TBSP::BSP_EntityList.clear();
  return 0;
}
