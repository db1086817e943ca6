#pragma once

#include <string>
#include <vector>

#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/Landscape.h"
#include "tools/bspgen/PakWriter.h"

// A generated level packed as the games ship one: a .pk3 archive holding the level with baked
// lighting, its textures as TGA and JPEG files and a shader script. The level is the landscape of
// the given settings. Four lightmaps cover its quarters from above; trees are lit by their vertex
// colours instead. The script sends the road through a shader to another picture, draws the walls
// with their shader's editor image (its stage names a file that is not there), makes the sky and
// the haze shaders without a picture of their own and keeps the clip brushes from being drawn;
// the door's texture is missing on purpose.
namespace TexturedLevel {

// Adds the lightmaps and lightmap coordinates to a generated level.
void AddLighting(BspWriter& level, float half_x, float half_y);

// The archive's entries: maps/NAME.bsp, the textures and scripts/generated.shader.
std::vector<PakWriter::Entry> Entries(const Landscape::Settings& settings, const std::string& name);

// Image files written for tests and levels, from RGBA pixels, rows top first.
std::vector<uint8_t> EncodeTga(int width, int height, const std::vector<uint8_t>& rgba, bool run_length);
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality);

}  // namespace TexturedLevel
