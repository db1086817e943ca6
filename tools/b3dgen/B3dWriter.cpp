/*
 * Serialises a B3dWriter description into B3D bytes. Chunks appends raw values and keeps a stack
 * of open chunk offsets, so Begin/End pairs nest and each length is patched when its chunk closes.
 * Write wraps everything in a BB3D chunk holding the version, optional TEXS and BRUS chunks, then
 * each top-level node. WriteNode recurses through children, nesting MESH, BONE, KEYS and ANIM
 * chunks inside each NODE.
 */
#include "tools/b3dgen/B3dWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

void B3dWriter::Chunks::Begin(const std::string& tag) {
  Tag(tag);
  // The offset recorded is that of the length placeholder, which the following Int(0) writes.
  open_.push_back(bytes.size());
  Int(0);
}

void B3dWriter::Chunks::End() {
  const size_t at = open_.back();
  open_.pop_back();
  // The length counts the bytes after the 4-byte length field. An ANIM chunk holding two ints and
  // a float gets 12. End always closes the most recently opened chunk.
  const auto length = static_cast<int32_t>(bytes.size() - at - 4);
  std::memcpy(&bytes[at], &length, 4);
}

void B3dWriter::Chunks::Tag(const std::string& tag) { bytes.insert(bytes.end(), tag.begin(), tag.end()); }

void B3dWriter::Chunks::Int(int32_t value) {
  uint8_t raw[4];
  // memcpy copies the value in the host's byte order.
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

void B3dWriter::Chunks::Float(float value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

void B3dWriter::Chunks::String(const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

std::vector<uint8_t> B3dWriter::Write() const {
  Chunks out;
  out.Begin("BB3D");
  out.Int(version);
  if (!textures.empty()) {
    out.Begin("TEXS");
    for (const Texture& t : textures) {
      out.String(t.file);
      out.Int(t.flags);
      out.Int(t.blend);
      for (float v : {t.u_pos, t.v_pos, t.u_scale, t.v_scale, t.rotation}) out.Float(v);
    }
    out.End();
  }
  if (!brushes.empty()) {
    size_t layers = 0;
    // Every brush writes as many texture slots as the longest list. With lists {0, 1} and {-1},
    // layers is 2, and the second brush writes -1 and -1.
    for (const Brush& b : brushes) layers = std::max(layers, b.textures.size());
    out.Begin("BRUS");
    out.Int(static_cast<int32_t>(layers));
    for (const Brush& b : brushes) {
      out.String(b.name);
      for (float v : {b.red, b.green, b.blue, b.alpha, b.shine}) out.Float(v);
      out.Int(b.blend);
      out.Int(b.fx);
      for (size_t i = 0; i < layers; ++i) out.Int(i < b.textures.size() ? b.textures[i] : -1);
    }
    out.End();
  }
  for (const Node& node : nodes) WriteNode(out, node);
  out.End();
  return out.bytes;
}

void B3dWriter::WriteNode(Chunks& out, const Node& node) const {
  out.Begin("NODE");
  out.String(node.name);
  for (float v : node.position) out.Float(v);
  for (float v : node.scale) out.Float(v);
  for (float v : node.rotation) out.Float(v);
  if (node.mesh) WriteMesh(out, *node.mesh);
  if (node.bone) {
    out.Begin("BONE");
    for (const Weight& w : *node.bone) {
      out.Int(w.vertex);
      out.Float(w.weight);
    }
    out.End();
  }
  for (const Keys& chunk : node.keys) {
    out.Begin("KEYS");
    out.Int(chunk.flags);
    for (const Key& key : chunk.keys) {
      out.Int(key.frame);
      if (chunk.flags & Keys::POSITION) for (float v : key.position) out.Float(v);
      if (chunk.flags & Keys::SCALE) for (float v : key.scale) out.Float(v);
      if (chunk.flags & Keys::ROTATION) for (float v : key.rotation) out.Float(v);
    }
    out.End();
  }
  // The flag places ANIM either before or after the child nodes; exactly one of these two calls
  // writes it.
  if (!node.anim_after_children) WriteAnim(out, node);
  for (const Node& child : node.children) WriteNode(out, child);
  if (node.anim_after_children) WriteAnim(out, node);
  out.End();
}

void B3dWriter::WriteAnim(Chunks& out, const Node& node) {
  if (!node.anim) return;
  out.Begin("ANIM");
  out.Int(node.anim->flags);
  out.Int(node.anim->frames);
  out.Float(node.anim->fps);
  out.End();
}

void B3dWriter::WriteMesh(Chunks& out, const Mesh& mesh) {
  out.Begin("MESH");
  out.Int(mesh.brush);
  out.Begin("VRTS");
  out.Int(mesh.vertex_flags);
  out.Int(mesh.sets);
  out.Int(mesh.set_size);
  // Negative counts clamp to zero, so no texture coordinates are written, though the header above
  // still carries the raw values.
  const size_t tex_values = static_cast<size_t>(std::max(mesh.sets, 0)) * static_cast<size_t>(std::max(mesh.set_size, 0));
  for (const Vertex& v : mesh.vertices) {
    for (float c : v.position) out.Float(c);
    if (mesh.vertex_flags & Mesh::NORMALS) for (float c : v.normal) out.Float(c);
    if (mesh.vertex_flags & Mesh::COLOURS) for (float c : v.colour) out.Float(c);
    // Missing coordinates are written as 0, and values beyond sets * set_size are ignored.
    for (size_t i = 0; i < tex_values; ++i) out.Float(i < v.tex_coords.size() ? v.tex_coords[i] : 0.0f);
  }
  out.End();
  for (const Triangles& chunk : mesh.triangles) {
    out.Begin("TRIS");
    out.Int(chunk.brush);
    for (const auto& corners : chunk.corners) {
      for (int32_t vid : corners) out.Int(vid);
    }
    out.End();
  }
  out.End();
}

bool B3dWriter::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // True when the file opened and the write left the stream good.
  return static_cast<bool>(out);
}

std::array<float, 4> B3dWriter::AxisAngle(float x, float y, float z, float degrees) {
  const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  // Half the angle in radians. 90 degrees about (0, 0, 2) gives half = pi/4 and s = sin(pi/4) / 2,
  // so the quaternion is about (0.707, 0, 0, 0.707). A zero axis gives s = 0, leaving only w.
  const double half = degrees * 3.14159265358979323846 / 360.0;
  const double s = length > 0.0 ? std::sin(half) / length : 0.0;
  return {static_cast<float>(std::cos(half)), static_cast<float>(x * s), static_cast<float>(y * s),
          static_cast<float>(z * s)};
}
