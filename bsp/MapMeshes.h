#pragma once

class TMesh;

// The two meshes of the loaded map: the same triangles, one drawn full-bright and one carrying
// the class colour of each face. Built by the map object's assembly, drawn by the viewer.
extern TMesh* bright_mesh;
extern TMesh* color_mesh;
