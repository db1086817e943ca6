// The reader behind TModel::LoadAnimB3D: walks the chunks of a B3D file and builds the entity
// hierarchy, checking every count, index and length it meets against the tables and the file.
#include "engine/anim/B3dReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/B3dLoadError.h"
#include "engine/anim/TBone.h"
#include "engine/anim/TModel.h"
#include "engine/core/TQuaternion.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/geometry/TTexture.h"
#include "platform/BinaryStream.h"

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr int TEXTURE_COORDS_FLAG = 0x10000;  // texture flag bit: use the second UV set
constexpr int VRTS_NORMALS = 1;
constexpr int VRTS_COLOURS = 2;
constexpr int MAX_SURFACE_VERTICES = 65536;   // what 16-bit triangle indices can address
constexpr int NO_BRUSH = -1;
// Key table entries a load may make in all, at the least (more for a larger file).
constexpr int64_t MIN_KEY_ENTRY_BUDGET = int64_t{1} << 20;
// Vertices the surfaces of a load may copy out of the vertex lists: this many, plus so many
// times the vertices the lists hold.
constexpr int64_t MIN_COPY_BUDGET = int64_t{1} << 20;
constexpr int64_t COPIES_PER_VERTEX = 16;

constexpr int64_t TAG_SIZE = 4;
constexpr int64_t CHUNK_HEADER_SIZE = 8;
constexpr int64_t INT_SIZE = 4;
constexpr int64_t FLOAT_SIZE = 4;

// The values of the NODE chunk read last.
struct NodeValues {
  std::string name;
  float px = 0.0f, py = 0.0f, pz = 0.0f;  // z negated
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;
  float qw = 1.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // as in the file
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;
};

// `count` entries of `width` values from entry `first` of `values`; missing ones read as 0.
template <typename Array>
Array Slice(const Array& values, int width, int first, int count) {
  Array slice(static_cast<size_t>(count) * static_cast<size_t>(width), 0.0f);
  const size_t begin = static_cast<size_t>(first) * static_cast<size_t>(width);
  if (begin < values.size()) {
    const size_t available = std::min(slice.size(), values.size() - begin);
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(begin), available, slice.begin());
  }
  return slice;
}

}  // namespace

void CopyVertexRange(const TSurface& source, TSurface& target, int first, int count) {
  target.vert_coords = Slice(source.vert_coords, 3, first, count);
  target.vert_norm = Slice(source.vert_norm, 3, first, count);
  target.vert_col = Slice(source.vert_col, 4, first, count);
  target.vert_tex_coords0 = Slice(source.vert_tex_coords0, 2, first, count);
  target.vert_tex_coords1 = Slice(source.vert_tex_coords1, 2, first, count);
  target.no_verts = count;
  target.reset_vbo = TSurface::VBO_ALL;
}

namespace {

// The rotation matrix of a file quaternion with the translation (px, py, pz).
TMatrix RestMatrix(float qw, float qx, float qy, float qz, float px, float py, float pz) {
  TMatrix m;
  TQuaternion::QuatToMat(-qw, qx, qy, -qz, m);
  m.grid[3][0] = px;
  m.grid[3][1] = py;
  m.grid[3][2] = pz;
  return m;
}

// parent * local, or local without a parent.
TMatrix UnderParent(const TEntity* parent, const TMatrix& local) {
  if (parent == nullptr) return local;
  TMatrix m = parent->mat;
  m.Multiply(local);
  return m;
}

// Keeps the four strongest influences of vertex i in descending order of weight.
void AddInfluence(TSurface& animated, size_t i, int bone, float weight) {
  int* bones[] = {&animated.vert_bone1_no[i], &animated.vert_bone2_no[i], &animated.vert_bone3_no[i],
                  &animated.vert_bone4_no[i]};
  float* weights[] = {&animated.vert_weight1[i], &animated.vert_weight2[i], &animated.vert_weight3[i],
                      &animated.vert_weight4[i]};
  for (int slot = 0; slot < 4; ++slot) {
    if (!(weight > *weights[slot])) continue;
    for (int k = 3; k > slot; --k) {
      *bones[k] = *bones[k - 1];
      *weights[k] = *weights[k - 1];
    }
    *bones[slot] = bone;
    *weights[slot] = weight;
    return;
  }
}

// A mesh outside the world that lends its normal smoothing to surfaces of other meshes; it
// never owns them.
struct SmoothingMesh {
  TMesh* mesh = new TMesh();
  SmoothingMesh() = default;
  SmoothingMesh(const SmoothingMesh&) = delete;
  SmoothingMesh& operator=(const SmoothingMesh&) = delete;
  ~SmoothingMesh() {
    mesh->surf_list->clear();
    mesh->FreeEntity();
  }
};

class B3dReader {
public:
  B3dReader(BinaryStream& stream, const std::string& file, const std::string& texture_folder, TEntity* parent)
      : in_(stream), file_(file), texture_folder_(texture_folder), parent_arg_(parent) {}

  TMesh* Load() {
    try {
      ReadHeader();
      while (in_.Tell() < in_.Size()) NextChunk();
      if (bone_ != nullptr) FinishBone();
      FinishAnimation();
    } catch (const B3dLoadError&) {
      FreeCreated();
      throw;
    }
    return dynamic_cast<TMesh*>(root_);
  }

private:
  [[noreturn]] void Fail(const std::string& problem) const {
    throw B3dLoadError(B3dLoadError::Kind::MALFORMED, file_, problem);
  }
  [[noreturn]] void FailChunk(const std::string& problem) const {
    Fail(tag_ + " chunk at byte " + std::to_string(chunk_start_) + ": " + problem);
  }

  // Reading -----------------------------------------------------------------------------------

  std::string NextTag() const { return TModel::ReadTag(in_); }
  bool AtChunkEnd() const { return in_.Tell() >= in_.Size() || TModel::NewTag(NextTag()) == 1; }
  // Makes sure the next record of `size` bytes is all there.
  void NeedRecord(int64_t size) const {
    if (size > in_.Size() - in_.Tell()) FailChunk("truncated");
  }
  int ReadInt() {
    NeedRecord(INT_SIZE);
    return in_.ReadInt();
  }
  float ReadFloat() {
    NeedRecord(FLOAT_SIZE);
    return in_.ReadFloat();
  }
  std::string ReadString() {
    std::string text = TModel::b3dReadString(in_);
    if (in_.Failed()) FailChunk("a name runs past the end of the file");
    return text;
  }

  void ReadHeader() {
    const std::string tag = NextTag();
    if (tag != "BB3D") {
      throw B3dLoadError(B3dLoadError::Kind::MALFORMED, file_, "the file does not start with BB3D");
    }
    in_.Seek(CHUNK_HEADER_SIZE);
    const int version = in_.ReadInt();
    if (in_.Failed()) throw B3dLoadError(B3dLoadError::Kind::MALFORMED, file_, "the header is truncated");
    if (version / 100 > 0) {
      throw B3dLoadError(B3dLoadError::Kind::UNSUPPORTED_VERSION, file_,
                         "version " + std::to_string(version) + " (this reader knows versions below 100)");
    }
  }

  void NextChunk() {
    const std::string tag = NextTag();
    if (TModel::NewTag(tag) == 0) {
      in_.ReadByte();  // unknown data is skipped a byte at a time
      return;
    }
    prev_tag_ = tag_;
    tag_ = tag;
    chunk_start_ = in_.Tell();
    if (CHUNK_HEADER_SIZE > in_.Size() - in_.Tell()) FailChunk("truncated header");
    in_.Seek(in_.Tell() + TAG_SIZE);
    const int length = in_.ReadInt();
    if (tag_ == "NODE") {
      EnterNode(length);
      ReadNode();
    } else if (tag_ == "TEXS") {
      ReadTextures();
    } else if (tag_ == "BRUS") {
      ReadBrushes();
    } else if (tag_ == "MESH") {
      ReadMesh();
    } else if (tag_ == "VRTS") {
      ReadVertices();
    } else if (tag_ == "TRIS") {
      ReadTriangles();
    } else if (tag_ == "ANIM") {
      ReadAnim();
    } else if (tag_ == "BONE") {
      ReadBone();
    } else {
      ReadKeys();
    }
  }

  // Nodes: the level of a new node and the parent of the entities it makes --------------------

  void EnterNode(int length) {
    const int64_t position = in_.Tell();
    if (length < 0 || length > in_.Size() - position) FailChunk("its length points outside the file");
    const int old_level = level_;
    ++level_;
    // A node that starts at or after the end of the node one level up is not its child.
    while (level_ > 0 && position - node_end_[static_cast<size_t>(level_ - 1)] >= CHUNK_HEADER_SIZE) --level_;
    if (level_ >= TModel::MAX_NODE_LEVELS) {
      FailChunk("nodes nested deeper than " + std::to_string(TModel::MAX_NODE_LEVELS) + " levels");
    }
    node_end_[static_cast<size_t>(level_)] = position + length;

    if (level_ > old_level) {
      parent_ = level_ > 0 ? last_ : nullptr;
    } else if (level_ < old_level) {
      parent_ = level_ > 0 ? root_ : nullptr;
      for (int step = 1; step < level_ && parent_ != nullptr; ++step) {
        parent_ = parent_->GetChild(parent_->CountChildren());
      }
    }
    // Every further top-level node hangs below the root, so that the whole model goes with
    // the entity the load returns.
    if (level_ == 0) parent_ = root_;
  }

  // Registers a new entity of the model: the first is the root, attached to the caller's parent;
  // the others are attached to the parent of the current level.
  void Attach(TEntity* entity) {
    created_.push_back(entity);
    if (root_ == nullptr) {
      root_ = entity;
      entity->AddParent(parent_arg_);
    } else if (parent_ != nullptr) {
      entity->AddParent(parent_);
    }
  }

  void ApplyNodeTransform(TEntity& entity) const {
    entity.name = node_.name;
    entity.px = node_.px;
    entity.py = node_.py;
    entity.pz = node_.pz;
    entity.sx = node_.sx;
    entity.sy = node_.sy;
    entity.sz = node_.sz;
    entity.rx = node_.rx;
    entity.ry = node_.ry;
    entity.rz = node_.rz;
    entity.qw = node_.qw;
    entity.qx = node_.qx;
    entity.qy = node_.qy;
    entity.qz = node_.qz;
  }

  TMesh* CreateNodeEntity() {
    auto* mesh = new TMesh();
    mesh->class_name = "Mesh";
    ApplyNodeTransform(*mesh);
    mesh->EntityListAdd(TEntity::entity_list);
    Attach(mesh);
    last_ = mesh;
    TMatrix local = RestMatrix(node_.qw, node_.qx, node_.qy, node_.qz, node_.px, node_.py, node_.pz);
    local.Scale(node_.sx, node_.sy, node_.sz);
    mesh->mat = UnderParent(mesh->parent, local);
    return mesh;
  }

  void ReadNode() {
    node_ = NodeValues{};
    node_.name = ReadString();
    node_.px = ReadFloat();
    node_.py = ReadFloat();
    node_.pz = -ReadFloat();
    node_.sx = ReadFloat();
    node_.sy = ReadFloat();
    node_.sz = ReadFloat();
    node_.qw = ReadFloat();
    node_.qx = ReadFloat();
    node_.qy = ReadFloat();
    node_.qz = ReadFloat();
    // The Euler angles describe the same rotation as the matrix, so that rebuilding the matrix
    // from them (any later transform of the entity or of an ancestor) keeps the node in place.
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    TQuaternion::QuatToEuler(-node_.qw, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
    node_.rx = -pitch;
    node_.ry = yaw;
    node_.rz = roll;
    node_bone_ = nullptr;
    // A node without a mesh or bone of its own is a pivot.
    const std::string next = NextTag();
    if (next != "MESH" && next != "BONE") CreateNodeEntity();
  }

  // Materials ----------------------------------------------------------------------------------

  void ReadTextures() {
    while (!AtChunkEnd()) {
      const std::string name = ReadString();
      int flags = ReadInt();
      auto texture = std::make_unique<TTexture>();
      texture->blend = ReadInt();
      texture->u_pos = ReadFloat();
      texture->v_pos = ReadFloat();
      texture->u_scale = ReadFloat();
      texture->v_scale = ReadFloat();
      texture->angle = static_cast<float>(ReadFloat() * DEGREES_PER_RADIAN);
      texture->coords = (flags & TEXTURE_COORDS_FLAG) != 0 ? 1 : 0;
      flags &= ~TEXTURE_COORDS_FLAG;
      std::string found = name;
      TTexture* loaded =
          TTexture::FileFind(found, texture_folder_) ? TTexture::LoadTexture(found, flags, texture.get()) : nullptr;
      // A texture filled in is kept by the texture list; one that was not found is dropped.
      if (loaded == texture.get()) texture.release();
      textures_.push_back(loaded);
    }
  }

  void ReadBrushes() {
    const int layers = ReadInt();
    if (layers < 0 || layers > TBrush::MAX_TEXTURES) {
      FailChunk(std::to_string(layers) + " texture layers (0 to " + std::to_string(TBrush::MAX_TEXTURES) + " allowed)");
    }
    while (!AtChunkEnd()) {
      std::unique_ptr<TBrush> brush(TBrush::CreateBrush(255, 255, 255));
      brush->no_texs = layers;
      brush->name = ReadString();
      brush->red = ReadFloat();
      brush->green = ReadFloat();
      brush->blue = ReadFloat();
      brush->alpha = ReadFloat();
      brush->shine = ReadFloat();
      brush->blend = ReadInt();
      brush->fx = ReadInt();
      for (int layer = 0; layer < layers; ++layer) {
        const int index = ReadInt();
        if (index >= static_cast<int>(textures_.size())) {
          FailChunk("texture " + std::to_string(index) + " of " + std::to_string(textures_.size()));
        }
        brush->tex[static_cast<size_t>(layer)] = index >= 0 ? textures_[static_cast<size_t>(index)] : nullptr;
      }
      brushes_.push_back(std::move(brush));
    }
  }

  int ReadBrushIndex() {
    const int index = ReadInt();
    if (index < NO_BRUSH || index >= static_cast<int>(brushes_.size())) {
      FailChunk("brush " + std::to_string(index) + " of " + std::to_string(brushes_.size()));
    }
    return index;
  }

  const TBrush* Brush(int index) const { return brushes_[static_cast<size_t>(index)].get(); }

  // Geometry -----------------------------------------------------------------------------------

  void ReadMesh() {
    const int brush = ReadBrushIndex();
    mesh_ = CreateNodeEntity();
    mesh_brush_ = brush;
    vertices_.reset();
    surface_ = nullptr;
  }

  void ReadVertices() {
    const int flags = ReadInt();
    const int sets = ReadInt();
    const int set_size = ReadInt();
    if (sets < 0 || set_size < 0) FailChunk("negative texture coordinate sets or set size");
    // Sets past the second and values past the third of a set are not used: they are skipped
    // whole. A record longer than the file cannot be read, whatever its exact length.
    const int64_t tex_values = int64_t{sets} * set_size;
    const int64_t record = tex_values > in_.Size()
                               ? in_.Size() + 1
                               : 3 * FLOAT_SIZE + ((flags & VRTS_NORMALS) != 0 ? 3 * FLOAT_SIZE : 0) +
                                     ((flags & VRTS_COLOURS) != 0 ? 4 * FLOAT_SIZE : 0) + tex_values * FLOAT_SIZE;
    const int used_sets = std::min(sets, 2), used_values = std::min(set_size, 3);
    vertices_ = std::make_unique<TSurface>();
    vertex_flags_ = flags;
    TSurface& holder = *vertices_;
    while (!AtChunkEnd()) {
      NeedRecord(record);
      const float x = in_.ReadFloat(), y = in_.ReadFloat(), z = in_.ReadFloat();
      if ((flags & VRTS_NORMALS) != 0) {
        for (float& n : normal_) n = in_.ReadFloat();
      }
      if ((flags & VRTS_COLOURS) != 0) {
        for (float& c : colour_) c = in_.ReadFloat();
      }
      const int vid = holder.AddVertex(x, y, z, 0.0f, 0.0f, 0.0f);
      ++listed_vertices_;
      holder.VertexColor(vid, colour_[0] * 255.0f, colour_[1] * 255.0f, colour_[2] * 255.0f, colour_[3]);
      holder.VertexNormal(vid, normal_[0], normal_[1], normal_[2]);
      for (int set = 0; set < used_sets; ++set) {
        std::array<float, 3> uvw{};
        for (int j = 0; j < used_values; ++j) uvw[static_cast<size_t>(j)] = in_.ReadFloat();
        in_.Seek(in_.Tell() + int64_t{set_size - used_values} * FLOAT_SIZE);
        holder.VertexTexCoords(vid, uvw[0], uvw[1], uvw[2], set);
      }
      in_.Seek(in_.Tell() + int64_t{sets - used_sets} * set_size * FLOAT_SIZE);
    }
  }

  void ReadTriangles() {
    if (mesh_ == nullptr) FailChunk("triangles outside a MESH");
    const int brush = ReadBrushIndex();
    if (surface_ == nullptr || prev_tag_ != "TRIS") run_.clear();
    if (surface_ == nullptr || prev_tag_ != "TRIS" || brush != surface_brush_) {
      if (prev_tag_ == "TRIS") FinishSurface();
      surface_ = mesh_->CreateSurface(nullptr);
      run_.push_back(surface_);
      surface_brush_ = brush;
      triangles_.clear();
      vmin_ = std::numeric_limits<int>::max();
      vmax_ = 0;
    }
    const int vertex_count = vertices_ != nullptr ? vertices_->no_verts : 0;
    while (!AtChunkEnd()) {
      NeedRecord(3 * INT_SIZE);
      for (int corner = 0; corner < 3; ++corner) {
        const int vid = in_.ReadInt();
        if (vid < 0 || vid >= vertex_count) {
          FailChunk("vertex " + std::to_string(vid) + " of " + std::to_string(vertex_count));
        }
        vmin_ = std::min(vmin_, vid);
        vmax_ = std::max(vmax_, vid);
        triangles_.push_back(vid);
      }
    }
    if (mesh_brush_ != NO_BRUSH) mesh_->PaintEntity(Brush(mesh_brush_));
    if (brush != NO_BRUSH) surface_->PaintSurface(Brush(brush));
    if (NextTag() != "TRIS") {
      FinishSurface();
      if ((vertex_flags_ & VRTS_NORMALS) == 0) SmoothNormals(run_);
    }
  }

  // Smooths the normals of the surfaces of one run of TRIS chunks, as TMesh::UpdateNormals
  // does for a whole mesh. Only the run's own surfaces: the others of the mesh may have normals
  // from the file, and smoothing every surface after every run would cost the square of the
  // runs.
  void SmoothNormals(const std::vector<TSurface*>& surfaces) {
    TMesh& mesh = *smoothing_.mesh;
    mesh.surf_list->assign(surfaces.begin(), surfaces.end());
    mesh.no_surfs = static_cast<int>(surfaces.size());
    mesh.UpdateNormals();
    mesh.surf_list->clear();  // the surfaces stay with their own mesh
  }

  // Gives the current surface the vertices its triangles use, renumbered from 0.
  void FinishSurface() {
    if (surface_ == nullptr) return;
    TSurface& surface = *surface_;
    surface_ = nullptr;
    // A surface without triangles draws nothing and needs no vertices.
    if (triangles_.empty() || vertices_ == nullptr) return;
    const TSurface& holder = *vertices_;
    const int count = vmax_ - vmin_ + 1;
    if (count > MAX_SURFACE_VERTICES) {
      FailChunk("one surface's triangles span " + std::to_string(count) + " vertices (at most " +
                std::to_string(MAX_SURFACE_VERTICES) + ")");
    }
    // Surfaces of one vertex list may share vertices, but not so many times over that a small
    // file could ask for gigabytes of copies.
    copied_vertices_ += count;
    if (copied_vertices_ > MIN_COPY_BUDGET + COPIES_PER_VERTEX * listed_vertices_) {
      FailChunk("the surfaces copy " + std::to_string(copied_vertices_) + " vertices out of " +
                std::to_string(listed_vertices_) + " listed");
    }
    CopyVertexRange(holder, surface, vmin_, count);
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      surface.AddTriangle(triangles_[i] - vmin_, triangles_[i + 1] - vmin_, triangles_[i + 2] - vmin_);
    }
    surface.vmin = vmin_;
    surface.vmax = vmax_;
    triangles_.clear();
  }

  // Animation ----------------------------------------------------------------------------------

  // The frame count of an ANIM chunk sizes the key tables of the bones that follow and starts
  // the current mesh's animation; it may also come after the mesh's bones (after the node's
  // children), whose weights it then keeps.
  void ReadAnim() {
    NeedRecord(3 * INT_SIZE);
    in_.ReadInt();  // flags: not used
    const int frames = in_.ReadInt();
    in_.ReadFloat();  // frames per second: not used
    if (frames < 0) FailChunk("negative frame count " + std::to_string(frames));
    frames_ = frames;
    if (mesh_ == nullptr) return;
    mesh_->anim = 1;
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = frames;
    MakeAnimatedSurfaces(*mesh_);
  }

  // Gives the mesh an animated surface for each of its surfaces, once: the deformed positions
  // and normals (starting at rest) and room for four bone influences a vertex.
  static void MakeAnimatedSurfaces(TMesh& mesh) {
    if (!mesh.anim_surf_list.empty()) return;
    for (const TSurface* surface : *mesh.surf_list) {
      auto* animated = new TSurface;
      animated->no_verts = surface->no_verts;
      animated->vert_coords = surface->vert_coords;
      animated->vert_norm = surface->vert_norm;
      animated->vmin = surface->vmin;
      animated->vmax = surface->vmax;
      const auto entries = static_cast<size_t>(std::max(surface->no_verts, 0)) + 1;
      for (auto* bones : {&animated->vert_bone1_no, &animated->vert_bone2_no, &animated->vert_bone3_no,
                          &animated->vert_bone4_no}) {
        bones->assign(entries, 0);
      }
      for (auto* weights : {&animated->vert_weight1, &animated->vert_weight2, &animated->vert_weight3,
                            &animated->vert_weight4}) {
        weights->assign(entries, 0.0f);
      }
      mesh.anim_surf_list.push_back(animated);
    }
  }

  // Key tables take an entry per frame for every bone. A file may ask for many frames with few
  // keys, but not for more entries in all than this budget or than it has bytes.
  void SpendKeyEntries(int64_t entries, int64_t frames) {
    key_entries_ += entries;
    if (key_entries_ > std::max(MIN_KEY_ENTRY_BUDGET, in_.Size())) {
      FailChunk("key tables of " + std::to_string(frames) + " frames for this many bones are too large");
    }
  }

  void ReadBone() {
    if (mesh_ == nullptr) FailChunk("a bone before any MESH");
    SpendKeyEntries(int64_t{frames_} + 1, frames_);
    MakeAnimatedSurfaces(*mesh_);
    const int number = static_cast<int>(mesh_->bones.size()) + 1;
    while (!AtChunkEnd()) {
      NeedRecord(INT_SIZE + FLOAT_SIZE);
      const int vid = in_.ReadInt();
      const float weight = in_.ReadFloat();
      for (TSurface* animated : mesh_->anim_surf_list) {
        if (vid < animated->vmin || vid > animated->vmax) continue;
        const auto i = static_cast<size_t>(vid - animated->vmin);
        if (i < animated->vert_weight1.size()) AddInfluence(*animated, i, number, weight);
      }
    }
    // Made only now that its weights are read: a bad record must not leave it behind.
    auto* bone = new TBone();
    SetUpBone(*bone);
    bone_ = bone;
    node_bone_ = bone;
    if (NextTag() != "KEYS") FinishBone();
  }

  void SetUpBone(TBone& bone) {
    bone.class_name = "Bone";
    ApplyNodeTransform(bone);
    bone.n_px = node_.px;
    bone.n_py = node_.py;
    bone.n_pz = node_.pz;
    bone.n_sx = node_.sx;
    bone.n_sy = node_.sy;
    bone.n_sz = node_.sz;
    bone.n_rx = node_.rx;
    bone.n_ry = node_.ry;
    bone.n_rz = node_.rz;
    bone.n_qw = node_.qw;
    bone.n_qx = node_.qx;
    bone.n_qy = node_.qy;
    bone.n_qz = node_.qz;
    bone.keys = std::make_unique<TAnimationKeys>(frames_);
    Attach(&bone);

    // Skinning works in the mesh's space: mat2 and inv_mat are relative to the mesh, while mat
    // is the world matrix like every entity's. The bone starts in its rest pose.
    const TMatrix local = RestMatrix(node_.qw, node_.qx, node_.qy, node_.qz, node_.px, node_.py, node_.pz);
    bone.mat2 = local;
    if (const auto* parent_bone = dynamic_cast<const TBone*>(bone.parent)) {
      bone.mat2 = parent_bone->mat2;
      bone.mat2.Multiply(local);
    }
    bone.inv_mat = bone.mat2.Inverse();
    bone.tform_mat = bone.mat2;
    bone.tform_mat.Multiply(bone.inv_mat);
    bone.mat = UnderParent(bone.parent, local);
    bone.kx = node_.px;
    bone.ky = node_.py;
    bone.kz = node_.pz;
    bone.kqw = -node_.qw;
    bone.kqx = node_.qx;
    bone.kqy = node_.qy;
    bone.kqz = -node_.qz;
  }

  void FinishBone() {
    bone_->EntityListAdd(TEntity::entity_list);
    mesh_->bones.push_back(bone_);
    last_ = bone_;
    bone_ = nullptr;
  }

  // One key as the file gives it.
  struct Key {
    int frame;
    float p[3], s[3], q[4];
  };

  void ReadKeys() {
    const int flags = ReadInt();
    const int components = flags & (TAnimationKeys::POSITION | TAnimationKeys::SCALE | TAnimationKeys::ROTATION);
    const bool position = (flags & TAnimationKeys::POSITION) != 0;
    const bool scale = (flags & TAnimationKeys::SCALE) != 0;
    const bool rotation = (flags & TAnimationKeys::ROTATION) != 0;
    const int64_t record = INT_SIZE + (position ? 3 * FLOAT_SIZE : 0) + (scale ? 3 * FLOAT_SIZE : 0) +
                           (rotation ? 4 * FLOAT_SIZE : 0);
    // Read whole first (each key takes its bytes of the file), so that the tables grow once.
    std::vector<Key> chunk;
    int highest = 0;
    while (!AtChunkEnd()) {
      NeedRecord(record);
      Key key{in_.ReadInt(), {}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
      if (position) {
        for (float& v : key.p) v = in_.ReadFloat();
      }
      if (scale) {
        for (float& v : key.s) v = in_.ReadFloat();
      }
      if (rotation) {
        for (float& v : key.q) v = in_.ReadFloat();
      }
      if (key.frame < 0) FailChunk("key frame " + std::to_string(key.frame) + " is negative");
      highest = std::max(highest, key.frame);
      chunk.push_back(key);
    }
    if (node_bone_ != nullptr) StoreKeys(*node_bone_->keys, chunk, highest, components);
    // Keys of a node that is not a bone are read and dropped.
    if (bone_ != nullptr && NextTag() != "KEYS") FinishBone();
  }

  // Exporters number frames from 1, so keys may run past the ANIM frame count: the table then
  // grows to the highest key frame.
  void StoreKeys(TAnimationKeys& keys, const std::vector<Key>& chunk, int highest, int components) {
    if (highest > keys.frames) {
      SpendKeyEntries(int64_t{highest} - keys.frames, highest);
      keys.Resize(highest + 1);
      keys.frames = highest;
    }
    for (const Key& key : chunk) {
      const auto f = static_cast<size_t>(key.frame);
      // Chunks for different components of one frame combine; a repeated one replaces.
      keys.flags[f] |= components;
      if ((components & TAnimationKeys::POSITION) != 0) {
        keys.px[f] = key.p[0];
        keys.py[f] = key.p[1];
        keys.pz[f] = -key.p[2];
      }
      if ((components & TAnimationKeys::SCALE) != 0) {
        keys.sx[f] = key.s[0];
        keys.sy[f] = key.s[1];
        keys.sz[f] = key.s[2];
      }
      if ((components & TAnimationKeys::ROTATION) != 0) {
        keys.qw[f] = -key.q[0];
        keys.qx[f] = key.q[1];
        keys.qy[f] = key.q[2];
        keys.qz[f] = -key.q[3];
      }
    }
  }

  // Sequence 0 of every animated mesh spans every frame its bones have keys for, whether the
  // ANIM chunk counted them or not. (Shorter tables read as frames without keys.)
  void FinishAnimation() {
    for (TEntity* entity : created_) {
      auto* mesh = dynamic_cast<TMesh*>(entity);
      if (mesh == nullptr || mesh->anim == 0) continue;
      for (const TBone* bone : mesh->bones) {
        mesh->anim_seqs_last[0] = std::max(mesh->anim_seqs_last[0], bone->keys->frames);
      }
    }
  }

  // Takes everything this load made out of the world again.
  void FreeCreated() {
    std::vector<TEntity*> tops;
    for (TEntity* entity : created_) {
      if (entity == root_ || entity->parent == nullptr) tops.push_back(entity);
    }
    for (TEntity* entity : tops) entity->FreeEntity();
  }

  BinaryStream& in_;
  std::string file_;
  std::string texture_folder_;
  TEntity* parent_arg_;

  std::string tag_, prev_tag_;
  int64_t chunk_start_ = 0;

  std::vector<TTexture*> textures_;
  std::vector<std::unique_ptr<TBrush>> brushes_;

  NodeValues node_;
  int level_ = -1;
  std::array<int64_t, TModel::MAX_NODE_LEVELS> node_end_{};
  TEntity* parent_ = nullptr;
  TEntity* root_ = nullptr;
  TEntity* last_ = nullptr;
  std::vector<TEntity*> created_;

  TMesh* mesh_ = nullptr;
  int mesh_brush_ = NO_BRUSH;
  std::unique_ptr<TSurface> vertices_;  // the vertex list of the current mesh
  int vertex_flags_ = 0;
  float normal_[3] = {0.0f, 0.0f, 0.0f};  // the last read, used by vertices without their own
  float colour_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  TSurface* surface_ = nullptr;  // the surface the TRIS chunks are filling
  int surface_brush_ = NO_BRUSH;
  std::vector<int> triangles_;   // its corners, as vertex list numbers
  std::vector<TSurface*> run_;   // the surfaces of the current run of TRIS chunks
  int64_t listed_vertices_ = 0;  // in every vertex list so far
  int64_t copied_vertices_ = 0;  // given to surfaces so far
  SmoothingMesh smoothing_;
  int vmin_ = 0, vmax_ = 0;

  int frames_ = 0;
  int64_t key_entries_ = 0;
  TBone* bone_ = nullptr;       // a bone waiting for its KEYS before it joins the world
  TBone* node_bone_ = nullptr;  // the bone of the current node, which KEYS chunks fill
};

}  // namespace

TMesh* ReadB3D(BinaryStream& stream, const std::string& file, const std::string& texture_folder, TEntity* parent) {
  return B3dReader(stream, file, texture_folder, parent).Load();
}
