#include "bsp/TBSPentity.h"

TBSPentity::TBSPentity() : link(BSP_EntityList.insert(BSP_EntityList.end(), this)) {}

int TBSPentity::Remove() {
  if (Listed()) {
    BSP_EntityList.erase(link);
    link = BSP_EntityList.end();
  }
  return 0;
}
