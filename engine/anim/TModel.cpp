/*
 * Holds the file entry points of the B3D reader and its small stream and surface helpers. Both
 * LoadAnimB3D overloads hand a stream to ReadB3D. The file overload also works out the texture
 * folder, and it turns a failed open into a B3dLoadError that tells a missing file from one that
 * exists but cannot be read. ReadTag peeks at a chunk tag without using it up, so the caller can
 * check it with NewTag before it reads the chunk.
 */
#include "engine/anim/TModel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/B3dLoadError.h"
#include "engine/anim/B3dReader.h"
#include "engine/geometry/TSurface.h"
#include "platform/BinaryStream.h"
#include "platform/FileSystem.h"

namespace {

constexpr int64_t TAG_SIZE = 4;

// Textures named in a model are looked for beside it: in the text of `file` before its last
// separator, or in the current directory when it names none.
std::string FolderOf(const std::string& file) {
  // Example: "models/robot.b3d" gives "models", and "robot.b3d" gives "". "/robot.b3d" also gives
  // "", because its only separator is at index 0.
  const size_t slash = file.find_last_of("\\/");
  return slash != std::string::npos && slash > 0 ? file.substr(0, slash) : "";
}

}  // namespace

TMesh* TModel::LoadAnimB3D(const std::string& file, TEntity* parent) {
  std::string error;
  auto stream = BinaryStream::OpenFile(file, error);
  if (stream == nullptr) {
    using Kind = B3dLoadError::Kind;
    // The stream's error text travels with the exception.
    throw B3dLoadError(FileSystem::Exists(file) ? Kind::UNREADABLE : Kind::MISSING_FILE, file, error);
  }
  return ReadB3D(*stream, file, FolderOf(file), parent);
}

TMesh* TModel::LoadAnimB3D(BinaryStream& stream, const std::string& file, TEntity* parent) {
  return ReadB3D(stream, file, "", parent);
}

int TModel::TrimVerts(TSurface& surface) {
  if (surface.no_tris == 0) return 0;
  const int first = surface.vmin, last = surface.vmax;
  if (first < 0 || first > last || last >= surface.no_verts) return 0;
  // Copies last - first + 1 vertices, starting at first, to the front. With vmin 10 and vmax 19
  // that is ten vertices, and a triangle corner 12 becomes 2.
  CopyVertexRange(surface, surface, first, last - first + 1);
  // Only the corners of counted triangles are renumbered, and never past the end of tris, even if
  // no_tris counts more.
  const size_t corners = std::min(surface.tris.size(), static_cast<size_t>(surface.no_tris) * 3);
  for (size_t i = 0; i < corners; ++i) surface.tris[i] = static_cast<uint16_t>(surface.tris[i] - first);
  return 0;
}

std::string TModel::b3dReadString(BinaryStream& stream) {
  std::string text;
  // Stops at the end of the stream, so an unterminated string ends there.
  while (stream.Tell() < stream.Size()) {
    const int byte = stream.ReadByte();
    if (byte == 0) return text;
    text += static_cast<char>(byte);
  }
  stream.ReadByte();  // no terminating zero: the failed read marks the stream
  return text;
}

std::string TModel::ReadTag(BinaryStream& stream) {
  const int64_t position = stream.Tell();
  std::string tag;
  while (tag.size() < TAG_SIZE && stream.Tell() < stream.Size()) tag += static_cast<char>(stream.ReadByte());
  // Seeking back leaves the stream on the tag, so the chunk reader reads it again.
  stream.Seek(position);
  return tag;
}

int TModel::NewTag(const std::string& tag) {
  static const std::array<std::string, 9> KNOWN = {"TEXS", "BRUS", "NODE", "MESH", "VRTS",
                                                   "TRIS", "ANIM", "BONE", "KEYS"};
  // The match is exact and case-sensitive, so a tag cut short at the end of the stream is never
  // known.
  return std::find(KNOWN.begin(), KNOWN.end(), tag) != KNOWN.end() ? 1 : 0;
}
