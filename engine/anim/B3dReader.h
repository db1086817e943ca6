#pragma once

#include <string>

class BinaryStream;
class TEntity;
class TMesh;
class TSurface;

// Reads a whole B3D model from `stream` below `parent` (see TModel::LoadAnimB3D); `file` names it
// in errors, and its textures are looked for in `texture_folder` (the current directory when
// empty).
TMesh* ReadB3D(BinaryStream& stream, const std::string& file, const std::string& texture_folder, TEntity* parent);

// Gives `target` the vertices first..first + count - 1 of `source` (all five vertex arrays; values
// `source` does not hold read as 0). `target` may be `source`.
void CopyVertexRange(const TSurface& source, TSurface& target, int first, int count);
