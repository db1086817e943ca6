/*
 * Storage for the loaded map's two mesh pointers and triangle faces.
 */
#include "bsp/MapMeshes.h"

TMesh* bright_mesh = nullptr;
TMesh* color_mesh = nullptr;
std::vector<int32_t> map_triangle_faces;
