#include "bsp/MapMeshes.h"

TMesh* bright_mesh = nullptr;
TMesh* color_mesh = nullptr;
