#include "bsp/TBSPTexture.h"

TBSPTexture::TBSPTexture() : link(BSP_TextureList.insert(BSP_TextureList.end(), this)) {}
