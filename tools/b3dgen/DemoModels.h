#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/b3dgen/B3dWriter.h"

// Ready-made animated models.
namespace DemoModels {

// A jointed arm standing on the origin: a square tube 5 units tall skinned to three chained
// bones ("upper", "fore", "hand"), with the joints blended half and half between the bones on
// either side, coloured in three bands by two brushes. ANIM frames 0..60: frames 0..30 wave the
// fore arm and hand from side to side, frames 30..60 bow the whole arm forwards and back.
B3dWriter Arm();

// The skinning benchmark's model: a tube of `rings` rings of `sides` vertices along y, skinned
// to a chain of `bones` bones, each vertex weighted to the four bones nearest to it. ANIM frames
// 0..30 bend every joint back and forth.
B3dWriter Tentacle(int rings, int sides, int bones);

// The skinning benchmark's larger model: a flat grid of `columns` x `rows` vertices in the x-y
// plane facing +z, skinned to a chain of `bones` bones along y, each vertex weighted to the four
// bones nearest to it. ANIM frames 0..30 curl the grid forwards and back about x.
B3dWriter Grid(int columns, int rows, int bones);

// Small models that between them use every part of the format: textures with both UV sets,
// brushes, vertices with and without normals and colours, several TRIS chunks, nested pivots,
// bones with weights and KEYS chunks of every flag combination. The fuzzing seeds.
std::vector<std::pair<std::string, B3dWriter>> Samples();

}  // namespace DemoModels
