/*
 * Constructs a texture record that appends itself to its map's list.
 */
#include "bsp/TBSPTexture.h"

TBSPTexture::TBSPTexture(LinkedList<TBSPTexture>& list) : link(list.insert(list.end(), this)) {}
