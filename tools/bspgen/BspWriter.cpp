/*
 * Turns a BspWriter's fields into file bytes. EncodeLumps serialises each filled lump into its own
 * buffer, and Assemble lays the buffers out behind a header and fills in the directory. Lumps that
 * nothing fills stay empty and get a directory entry of length zero.
 */
#include "tools/bspgen/BspWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Appends to a vector it borrows, which must outlive it. Int and Float copy the value's four bytes
// in the machine's native byte order.
class ByteWriter {
public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out(out) {}
  void Int(int32_t value) { Raw(&value, 4); }
  void Float(float value) { Raw(&value, 4); }
  void Byte(uint8_t value) { out.push_back(value); }
  void Raw(const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
  }
  void Zeros(size_t count) { out.insert(out.end(), count, 0); }

private:
  std::vector<uint8_t>& out;
};

}  // namespace

std::vector<std::vector<uint8_t>> BspWriter::EncodeLumps() const {
  std::vector<std::vector<uint8_t>> lumps(LUMP_COUNT);

  // Copied without a terminator; CollisionCourse pushes the zero byte itself.
  lumps[ENTITIES].assign(entities.begin(), entities.end());

  ByteWriter texture_out(lumps[TEXTURES]);
  for (const auto& texture : textures) {
    char name[64] = {};
    // Longer names are cut to 64 bytes and shorter ones zero-padded; a 64-byte name has no zero.
    // Each record is 72 bytes.
    std::memcpy(name, texture.name.data(), std::min<size_t>(texture.name.size(), 64));
    texture_out.Raw(name, 64);
    texture_out.Int(texture.flags);
    texture_out.Int(texture.contents);
  }

  ByteWriter model_out(lumps[MODELS]);
  for (const auto& model : models) {
    for (float v : model.mins) model_out.Float(v);
    for (float v : model.maxs) model_out.Float(v);
    model_out.Int(model.first_face);
    model_out.Int(model.face_count);
    model_out.Int(model.first_brush);
    model_out.Int(model.brush_count);
  }

  ByteWriter vertex_out(lumps[VERTICES]);
  for (const auto& vertex : vertices) {
    // 10 floats and 4 colour bytes make a 44-byte record.
    for (float v : vertex.position) vertex_out.Float(v);
    for (float v : vertex.uv) vertex_out.Float(v);
    for (float v : vertex.lightmap_uv) vertex_out.Float(v);
    for (float v : vertex.normal) vertex_out.Float(v);
    for (uint8_t c : vertex.color) vertex_out.Byte(c);
  }

  ByteWriter mesh_vertex_out(lumps[MESH_VERTICES]);
  for (int32_t index : mesh_vertices) mesh_vertex_out.Int(index);

  ByteWriter face_out(lumps[FACES]);
  for (const auto& face : faces) {
    face_out.Int(face.texture);
    face_out.Int(face.effect);
    face_out.Int(face.type);
    face_out.Int(face.first_vertex);
    face_out.Int(face.vertex_count);
    face_out.Int(face.first_mesh_vertex);
    face_out.Int(face.mesh_vertex_count);
    face_out.Int(face.lightmap);
    // 4 ints plus 3 three-float vectors make 64 bytes; each face record is 104 bytes.
    face_out.Zeros(64);  // lightmap rectangle, origin, vectors and normal
    face_out.Int(face.patch_width);
    face_out.Int(face.patch_height);
  }
  lumps[LIGHTMAPS] = lightmaps;
  return lumps;
}

std::vector<uint8_t> BspWriter::Assemble(const std::vector<std::vector<uint8_t>>& lumps) const {
  std::vector<uint8_t> file;
  ByteWriter out(file);
  char header_magic[4] = {};
  std::memcpy(header_magic, magic.data(), std::min<size_t>(magic.size(), 4));
  out.Raw(header_magic, 4);
  out.Int(version);
  // 17 entries of offset and length: 136 bytes, making the header 144 (HEADER_SIZE). Entries the
  // loop skips stay zero.
  out.Zeros(LUMP_COUNT * 8);
  for (size_t lump = 0; lump < lumps.size() && lump < LUMP_COUNT; ++lump) {
    // Zero-pads to a multiple of 4, for example 145 becomes 148.
    file.resize((file.size() + 3) & ~size_t{3});
    SetDirectoryEntry(file, static_cast<int>(lump), static_cast<int32_t>(file.size()),
                      static_cast<int32_t>(lumps[lump].size()));
    out.Raw(lumps[lump].data(), lumps[lump].size());
  }
  return file;
}

int32_t BspWriter::AddLightmap(uint8_t red, uint8_t green, uint8_t blue) {
  // Assumes whole images: 98,304 bytes means two lightmaps, so the next is number 2.
  const auto index = static_cast<int32_t>(lightmaps.size() / LIGHTMAP_BYTES);
  for (int texel = 0; texel < LIGHTMAP_SIDE * LIGHTMAP_SIDE; ++texel) lightmaps.insert(lightmaps.end(), {red, green, blue});
  return index;
}

void BspWriter::AddEntity(const std::vector<KeyValue>& pairs) {
  entities += "{\n";
  for (const auto& [key, value] : pairs) entities += '"' + key + "\" \"" + value + "\"\n";
  entities += "}\n";
}

bool BspWriter::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Replaces any existing file; false if opening or writing failed.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void BspWriter::SetDirectoryEntry(std::vector<uint8_t>& file, int lump, int32_t offset,
                                  int32_t length) {
  // Skips the magic and version; lump 13 sits at 112. The file is grown when it is shorter than
  // the entry.
  size_t at = 8 + static_cast<size_t>(lump) * 8;
  if (file.size() < at + 8) file.resize(at + 8);
  std::memcpy(&file[at], &offset, 4);
  std::memcpy(&file[at + 4], &length, 4);
}
