#pragma once

#include <string>

#include "bsp/TBSP.h"

class TTexture;

// One texture record of the map, made per texture of the file in file order. The two texture
// slots are left for callers; the viewer loads no images for map textures.
class TBSPTexture : public TBSP {
public:
  TTexture* id = nullptr;
  TTexture* nm = nullptr;
  std::string Name;

  // Appends the new record to the end of `list`, the BSP_TextureList of the map it belongs to.
  explicit TBSPTexture(LinkedList<TBSPTexture>& list);

  ListLink<TBSPTexture> link;
};
