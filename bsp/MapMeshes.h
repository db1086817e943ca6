#pragma once

#include <cstdint>
#include <vector>

class TMesh;

// The two meshes of the loaded map: the same triangles, one drawn full-bright and one carrying
// the class colour of each face. Built by the map object's assembly, drawn by the viewer.
extern TMesh* bright_mesh;
extern TMesh* color_mesh;

// The face each triangle of the map meshes was made from, surface after surface, triangle after
// triangle: what a view needs to tell the faces apart by their texture. Whatever adds triangles
// to the map meshes adds their faces here in the same order.
extern std::vector<int32_t> map_triangle_faces;
