/*
 * Entity records join their map's list when made and leave it on Remove.
 */
#include "bsp/TBSPentity.h"

TBSPentity::TBSPentity(LinkedList<TBSPentity>& list) { place.Join(list, this); }

int TBSPentity::Remove() {
  place.Leave();
  return 0;
}
