#include "bsp/TBSP.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/MapMeshes.h"
#include "app/MapTables.h"
#include "app/ReportFormat.h"
#include "bsp/MapLoadError.h"
#include "bsp/MapTextureRules.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "platform/Bank.h"
#include "platform/BinaryStream.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/TextNumbers.h"

LinkedList<TBSPTexture> TBSP::BSP_TextureList;
LinkedList<TBSPentity> TBSP::BSP_EntityList;

namespace {

enum Lump { ENTITIES = 0, TEXTURES = 1, MODELS = 7, VERTICES = 10, MESH_VERTICES = 11, FACES = 13 };

constexpr int HEADER_SIZE = 4 + 4 + TBSP::BSP_MAX_LUMPS * 8;

struct LumpShape {
  Lump lump;
  const char* name;
  int record_size;
  int capacity;  // entries of the tables the records go to
};

constexpr LumpShape LUMP_SHAPES[] = {
    {ENTITIES, "entity", 1, TBSP::BSP_MAX_ENTITY_TEXT},
    {TEXTURES, "texture", 72, TBSP::BSP_MAX_TEXTURES + 1},
    {MODELS, "model", 40, TBSP::BSP_MAX_MODELS + 1},
    {VERTICES, "vertex", 44, TBSP::BSP_MAX_VERTS + 1},
    {MESH_VERTICES, "mesh-vertex", 4, TBSP::BSP_MAX_FACES + 1},
    {FACES, "face", 104, TBSP::BSP_MAX_FACES + 1},
};

void PrintReportLine(const std::string& label, const std::string& value) {
  Console::PrintLine(PadRight(label, 16, " ") + PadLeft(value, 8, " "));
}

void PrintCount(const std::string& label, int count) {
  PrintReportLine(label, GroupThousands(std::to_string(count)));
}

// Rejects a lump the reader could not follow: outside the file, or with more records than
// its tables hold. Nothing has been allocated from the directory's numbers before this.
void CheckLump(const std::string& path, const BinaryStream& stream, const LumpShape& shape) {
  int64_t offset = BSP_LumpOffset[shape.lump];
  int64_t length = BSP_LumpLength[shape.lump];
  std::string lump = std::string("the ") + shape.name + " lump";
  if (offset < 0 || length < 0) {
    throw MapLoadError(path, lump + " has a negative offset or length (offset " +
                                 std::to_string(offset) + ", length " + std::to_string(length) + ")");
  }
  if (offset + length > stream.Size()) {
    throw MapLoadError(path, lump + " reaches past the end of the file (offset " +
                                 std::to_string(offset) + ", length " + std::to_string(length) +
                                 ", file size " + std::to_string(stream.Size()) + ")");
  }
  int64_t records = length / shape.record_size;
  if (shape.capacity >= 0 && records > shape.capacity) {
    throw MapLoadError(path, lump + " holds " + std::to_string(records) +
                                 " records, more than the " + std::to_string(shape.capacity) +
                                 " its tables hold");
  }
}

// Whether an entity block opens at `offset`: "{", line feed, double quote.
bool StartsEntityBlock(const Bank& buffer, int offset) {
  return buffer.PeekByte(offset) == '{' && buffer.PeekByte(offset + 1) == '\n' &&
         buffer.PeekByte(offset + 2) == '"';
}

int RecordCount(Lump lump, int record_size) {
  return BSP_LumpLength[lump] / record_size;
}

}  // namespace

std::string TBSP::VersionName(int version) {
  switch (version) {
    case 46: return "Quake 3";
    case 47: return "RTCW/ET";
    default: return "Unknown";
  }
}

int TBSP::LoadBSP(const std::string& path) {
  int start_time = Clock::Millisecs();
  Console::PrintLine("Parsing " + path);
  std::string error;
  auto stream = BinaryStream::OpenFile(path, error);
  if (!stream) throw MapLoadError(path, error);
  return ReadLevel(path, *stream, start_time);
}

int TBSP::LoadBSP(const std::string& name, BinaryStream& stream) {
  int start_time = Clock::Millisecs();
  Console::PrintLine("Parsing " + name);
  return ReadLevel(name, stream, start_time);
}

int TBSP::ReadLevel(const std::string& path, BinaryStream& stream, int start_time) {
  BSP_CalcTime = start_time;
  if (stream.Size() < HEADER_SIZE) {
    throw MapLoadError(path, "too short for a BSP header (" + std::to_string(stream.Size()) +
                                 " bytes, the header needs " + std::to_string(HEADER_SIZE) + ")");
  }

  BSP_Header = ReadChar(stream, 4);
  BSP_Version = stream.ReadInt();
  Console::PrintLine("");
  PrintReportLine("Header:", VersionName(BSP_Version));

  for (int i = 0; i < BSP_MAX_LUMPS; ++i) {
    BSP_LumpOffset[i] = stream.ReadInt();
    BSP_LumpLength[i] = stream.ReadInt();
  }
  PrintReportLine("Lumps:", GroupThousands("16"));
  for (const auto& shape : LUMP_SHAPES) CheckLump(path, stream, shape);

  ReadEntities(stream);
  PrintCount("Entities:", BSP_EntityCount);
  ReadTextures(stream);
  PrintCount("Textures:", BSP_TextureCount);
  ReadModels(stream);
  PrintCount("Models:", BSP_ModelCount);
  ReadVertices(stream);
  ReadMeshVertices(stream);
  PrintCount("Vertices:", BSP_VertexCount);
  ReadFaces(stream);
  PrintCount("Faces:", BSP_FaceCount);
  CheckAssemblyWork(path);

  BSP_CalcTime = Clock::Millisecs() - BSP_CalcTime;
  Console::PrintLine("");
  Console::PrintLine("Parsing done in " + std::to_string(BSP_CalcTime) + "ms");

  BSP_CalcTime = Clock::Millisecs();
  Console::PrintLine("");
  Console::PrintLine("Assembling Map:");
  Q3BSP_AssembleModel();
  BSP_CalcTime = Clock::Millisecs() - BSP_CalcTime;
  Console::PrintLine("");
  Console::PrintLine("Assembling done in " + std::to_string(BSP_CalcTime) + "ms");

  Console::PrintLine("");
  Console::PrintLine("Map built in " + std::to_string(Clock::Millisecs() - start_time) + "ms");
  Console::PrintLine("");
  return 0;
}

void TBSP::ReadEntities(BinaryStream& stream) {
  int length = BSP_LumpLength[ENTITIES];
  stream.Seek(BSP_LumpOffset[ENTITIES]);
  Bank buffer(length);
  stream.Read(buffer.Data(), length);
  ParseEntities(buffer);
}

void TBSP::ParseEntities(const Bank& buffer) {
  int length = buffer.Size();
  for (int i = 0; i <= length - 3; ++i) {
    if (StartsEntityBlock(buffer, i)) ParseEntity(buffer, i + 2);
  }
}

void TBSP::ReadTextures(BinaryStream& stream) {
  int count = RecordCount(TEXTURES, 72);
  stream.Seek(BSP_LumpOffset[TEXTURES]);
  for (int i = 0; i < count; ++i) {
    BSP_TextureName[i] = ReadChar(stream, 64);
    BSP_TextureFlags[i] = stream.ReadInt();
    BSP_TextureContents[i] = stream.ReadInt();
  }
  // Cutting the whole table once gives the same names as cutting it after every record.
  LoadTextures();
  for (int i = 0; i < count; ++i) {
    auto* texture = new TBSPTexture();
    ++BSP_TextureCount;
    texture->Name = BSP_TextureName[i];
  }
}

void TBSP::ReadModels(BinaryStream& stream) {
  int count = RecordCount(MODELS, 40);
  stream.Seek(BSP_LumpOffset[MODELS]);
  for (int i = 0; i < count; ++i) {
    int m = BSP_ModelCount;
    // The file is z-up; the model tables keep the height in Y.
    BSP_ModelMinX[m] = stream.ReadFloat();
    BSP_ModelMinZ[m] = stream.ReadFloat();
    BSP_ModelMinY[m] = stream.ReadFloat();
    BSP_ModelMaxX[m] = stream.ReadFloat();
    BSP_ModelMaxZ[m] = stream.ReadFloat();
    BSP_ModelMaxY[m] = stream.ReadFloat();
    BSP_ModelFirstFace[m] = stream.ReadInt();
    int face_count = stream.ReadInt();
    BSP_ModelLastFace[m] = static_cast<int32_t>(int64_t{BSP_ModelFirstFace[m]} + face_count - 1);
    stream.ReadInt();  // first brush
    stream.ReadInt();  // brush count
    ++BSP_ModelCount;
  }
}

void TBSP::ReadVertices(BinaryStream& stream) {
  constexpr int RECORD_SIZE = 44;
  // Decoded field by field over blocks of records: the block stays in cache and every table is
  // written in one sequential run. Record by record, the equally aligned tables would compete
  // for the same cache sets on every store.
  constexpr int BLOCK = 256;
  const struct {
    std::vector<float>& table;
    int offset;
  } float_fields[] = {
      {BSP_VertexX, 0},       {BSP_VertexY, 4},       {BSP_VertexZ, 8},  {BSP_VertexU, 12},
      {BSP_VertexV, 16},      {BSP_VertexLightU, 20}, {BSP_VertexLightV, 24},
      {BSP_VertexNX, 28},     {BSP_VertexNY, 32},     {BSP_VertexNZ, 36},
  };
  const struct {
    std::vector<int32_t>& table;
    int offset;
  } colour_fields[] = {{BSP_VertexRed, 40}, {BSP_VertexGreen, 41}, {BSP_VertexBlue, 42}};

  int count = RecordCount(VERTICES, RECORD_SIZE);
  stream.Seek(BSP_LumpOffset[VERTICES]);
  const uint8_t* lump = stream.ReadBlock(int64_t{count} * RECORD_SIZE);
  for (int first = 0; first < count; first += BLOCK) {
    int end = std::min(count, first + BLOCK);
    for (const auto& field : float_fields) {
      float* table = field.table.data() + first;
      const uint8_t* source = lump + first * RECORD_SIZE + field.offset;
      for (int i = first; i < end; ++i, source += RECORD_SIZE) *table++ = BinaryStream::Decode<float>(source, 0);
    }
    for (const auto& field : colour_fields) {
      int32_t* table = field.table.data();
      for (int i = first; i < end; ++i) table[i] = lump[i * RECORD_SIZE + field.offset];
    }
    for (int i = first; i < end; ++i) BSP_VertexAlpha[i] = static_cast<float>(lump[i * RECORD_SIZE + 43] / 255.0);
  }
  BSP_VertexCount += count;
}

void TBSP::ReadMeshVertices(BinaryStream& stream) {
  int count = RecordCount(MESH_VERTICES, 4);
  stream.Seek(BSP_LumpOffset[MESH_VERTICES]);
  for (int i = 0; i < count; ++i) BSP_MeshVertex[i] = stream.ReadInt();
}

void TBSP::ReadFaces(BinaryStream& stream) {
  int count = RecordCount(FACES, 104);
  stream.Seek(BSP_LumpOffset[FACES]);
  for (int i = 0; i < count; ++i) {
    const uint8_t* record = stream.ReadBlock(104);
    BSP_FaceTexture[i] = BinaryStream::Decode<int32_t>(record, 0);
    // 4: effect, not used
    BSP_FaceType[i] = BinaryStream::Decode<int32_t>(record, 8);
    BSP_FaceFirstVertex[i] = BinaryStream::Decode<int32_t>(record, 12);
    BSP_FaceVertexCount[i] = BinaryStream::Decode<int32_t>(record, 16);
    BSP_FaceFirstMeshVertex[i] = BinaryStream::Decode<int32_t>(record, 20);
    BSP_FaceMeshVertexCount[i] = BinaryStream::Decode<int32_t>(record, 24);
    BSP_FaceLightmap[i] = std::max(BinaryStream::Decode<int32_t>(record, 28), 0);
    // 32: lightmap rectangle, origin and vectors and the face normal, not used
    BSP_FacePatchWidth[i] = BinaryStream::Decode<int32_t>(record, 96);
    BSP_FacePatchHeight[i] = BinaryStream::Decode<int32_t>(record, 100);
    ++BSP_FaceCount;
  }
}

std::string TBSP::ReadChar(BinaryStream& stream, int count) {
  std::string text;
  text.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    int byte = stream.ReadByte();
    if (byte == 0) {
      text += '*';
    } else if (byte >= 32) {
      text += static_cast<char>(byte);
    }
  }
  return text;
}

int TBSP::LoadTextures() {
  for (auto& name : BSP_TextureName) {
    auto star = name.find('*');
    if (star != std::string::npos) name.resize(star);
  }
  return 0;
}

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  result.reserve(text.size());
  size_t at = 0;
  for (size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
    result.append(text, at, found - at);
    result += to;
  }
  result.append(text, at, std::string::npos);
  text.swap(result);
}

bool Contains(const std::string& text, const std::string& key) {
  return text.find(key) != std::string::npos;
}

// Part `index` of the last split, or empty text when the split wrote fewer parts, so that a
// short value reads as 0 instead of taking a part of an earlier entity's value.
const std::string& SplitPart(int index, int last) {
  static const std::string none;
  return index <= last ? BSP_SplitPart[static_cast<size_t>(index)] : none;
}

// A whole-numbered float as a 32-bit int. Values past the int's range stop at its ends and
// not-a-number gives 0, where a plain conversion would be undefined.
int32_t SaturatedInt(float value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<float>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<float>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

float FloorOf(const std::string& text) {
  return static_cast<float>(std::floor(TextNumbers::ToFloat(text)));
}

}  // namespace

int TBSP::ParseEntity(const Bank& buffer, int start) {
  auto* entity = new TBSPentity();
  std::string text;
  for (int i = start; i < buffer.Size(); ++i) {
    int byte = buffer.PeekByte(i);
    // A block that lacks its closing brace ends where the next one opens, so that no text is
    // read twice.
    if (byte == '}' || StartsEntityBlock(buffer, i)) break;
    text += static_cast<char>(byte);
  }
  if (text.size() >= 2) text.resize(text.size() - 2);

  ReplaceAll(text, "\" \"", "=");
  ReplaceAll(text, " ", "*");
  ReplaceAll(text, "\"", "");
  ReplaceAll(text, ";", "");
  GetEntityValues(entity, text);

  // A record that took itself out of the list is referred to by nothing any more.
  if (!entity->Listed()) delete entity;
  return 0;
}

int TBSP::GetEntityValues(TBSPentity* entity, const std::string& entity_text) {
  entity->angle = 0;
  std::string text = PatchUTF(entity_text);
  entity->ClassName = GetSingleValue("classname=", text);
  entity->Scale = static_cast<float>(TextNumbers::ToFloat(GetSingleValue("modelscale=", text)));
  entity->model = GetSingleText("model=", text);
  entity->targetname = GetSingleValue("targetname=", text);
  entity->target = GetSingleValue("target=", text);
  entity->spawnflags = TextNumbers::ToInt(GetSingleValue("spawnflags=", text));
  entity->angle = static_cast<float>(TextNumbers::ToFloat(GetSingleValue("angle=", text)) - 90);
  ++BSP_EntityCount;

  if (Contains(text, "rotation=")) {
    entity->angle = static_cast<float>(TextNumbers::ToFloat(GetSingleValue("rotation=", text)) - 90);
  }
  auto split_value = [&](const std::string& key) {
    return SplitString(SearchBetween(text, key, "\n", 1), "*");
  };
  auto place = [&](int last) {
    entity->x = FloorOf(SplitPart(0, last));
    entity->y = FloorOf(SplitPart(2, last));
    entity->z = FloorOf(SplitPart(1, last));
  };
  if (Contains(text, "origin=")) {
    place(split_value("origin="));
    if (entity->x == 0 && entity->y == 0 && entity->z == 0) entity->Remove();
  }
  if (Contains(text, "position=")) place(split_value("position="));
  if (Contains(text, "_color=")) {
    int last = split_value("_color=");
    auto channel = [&](int index) {
      return SaturatedInt(RoundValue(static_cast<float>(TextNumbers::ToFloat(SplitPart(index, last)) * 255)));
    };
    entity->r = channel(0);
    entity->g = channel(1);
    entity->b = channel(2);
  }
  if (Contains(text, "angles=")) {
    int last = split_value("angles=");
    entity->pitch = static_cast<float>(std::fmod(360 - TextNumbers::ToFloat(SplitPart(2, last)), 360.0));
    entity->yaw = static_cast<float>(TextNumbers::ToFloat(SplitPart(1, last)));
    entity->roll = static_cast<float>(-TextNumbers::ToFloat(SplitPart(0, last)));
  }
  return 0;
}

std::string TBSP::PatchUTF(const std::string& text) {
  // UTF-8 letters of the map text whose two bytes were read as two Latin-1 characters.
  static const struct {
    char second;
    char letter;
  } patches[] = {
      {'\xA4', '\xE4'},  // ä
      {'\x84', '\xC4'},  // Ä
      {'\xB6', '\xF6'},  // ö
      {'\x96', '\xD6'},  // Ö
      {'\xBC', '\xFC'},  // ü
      {'\x9C', '\xDC'},  // Ü
      {'\x9F', '\xDF'},  // ß
  };
  std::string result = text;
  for (const auto& patch : patches) {
    ReplaceAll(result, std::string{'\xC3', patch.second}, std::string{patch.letter});
  }
  return result;
}

std::string TBSP::GetSingleValue(const std::string& key, const std::string& text) {
  return Contains(text, key) ? SearchBetween(text, key, "\n", 1) : std::string();
}

std::string TBSP::SearchBetween(const std::string& text, const std::string& first,
                                const std::string& second, int start) {
  size_t from = start > 1 ? static_cast<size_t>(start - 1) : 0;
  size_t found = text.find(first, from);
  // A missing first text is taken as found at the start position.
  size_t p = (found == std::string::npos ? from : found) + first.size();
  if (p >= text.size()) return std::string();
  size_t q = text.find(second, p);
  return text.substr(p, q == std::string::npos ? std::string::npos : q - p);
}

std::string TBSP::GetSingleText(const std::string& key, const std::string& text) {
  std::string copy = text;
  for (char& c : copy) {
    if (c == '*') c = ' ';
    else if (c == '\'') c = '"';
  }
  if (!Contains(copy, key)) return std::string();
  std::string value = SearchBetween(copy, key, "\n", 1);
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t begin = 0, end = value.size();
  while (begin < end && is_blank(value[begin])) ++begin;
  while (end > begin && is_blank(value[end - 1])) --end;
  return value.substr(begin, end - begin);
}

float TBSP::RoundValue(float value) {
  return value >= 0 ? std::floor(value) : std::ceil(value);
}

int TBSP::SplitString(const std::string& text, const std::string& separator) {
  int index = 0;
  BSP_SplitPart[0].clear();
  for (char c : text) {
    if (separator.size() == 1 && c == separator[0]) {
      // Parts past the last entry of the table are merged into it.
      if (index + 1 < BSP_SPLIT_PART_COUNT) BSP_SplitPart[static_cast<size_t>(++index)].clear();
    } else {
      BSP_SplitPart[static_cast<size_t>(index)] += c;
    }
  }
  return index;
}

namespace {

constexpr int POLYGON_FACE = 1;
constexpr int MESH_FACE = 3;
// A new surface pair starts when the current one has more vertices than this at a face.
constexpr int SURFACE_VERTEX_BUDGET = 65000;
// Triangle corners are 16-bit indices, so no surface may hold more vertices than this.
constexpr int SURFACE_VERTEX_LIMIT = 65536;
constexpr int FULL_BRIGHT_NO_CULLING = 1 | 16;
constexpr int VERTEX_COLORS_NO_CULLING = 2 | 16;

template <typename T>
bool InTable(int64_t index, const std::vector<T>& table) {
  return index >= 0 && index < static_cast<int64_t>(table.size());
}

// Triangles of a face: one per three mesh-vertex entries, the last one completed from the
// entries after the face's range when the count is not a multiple of three.
int FaceTriangleCount(int face) {
  int64_t count = BSP_FaceMeshVertexCount[face];
  return count > 0 ? static_cast<int>((count + 2) / 3) : 0;
}

// Vertex number of mesh-vertex entry `entry` of a face.
int64_t FaceVertex(int face, int64_t entry) {
  return int64_t{BSP_FaceFirstVertex[face]} + BSP_MeshVertex[static_cast<size_t>(entry)];
}

// Whether every texture, mesh-vertex and vertex number the face's triangles use lies inside its
// table; a face that points outside is left out whole.
bool FaceEntriesInTable(int face) {
  int64_t first = BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(face)} * 3;
  return entries == 0 || (InTable(first, BSP_MeshVertex) && InTable(first + entries - 1, BSP_MeshVertex));
}

bool FaceIsReadable(int face) {
  if (!InTable(BSP_FaceTexture[face], BSP_TextureName) || !FaceEntriesInTable(face)) return false;
  int64_t first = BSP_FaceFirstMeshVertex[face];
  int64_t entries = int64_t{FaceTriangleCount(face)} * 3;
  for (int64_t entry = first; entry < first + entries; ++entry) {
    if (!InTable(FaceVertex(face, entry), BSP_VertexX)) return false;
  }
  return true;
}

// The model's faces clipped to the face tables, so a broken range cannot run outside them.
std::pair<int, int> ModelFaces(int model) {
  int first = std::max(BSP_ModelFirstFace[model], 0);
  int last = std::min(BSP_ModelLastFace[model], static_cast<int32_t>(BSP_FaceType.size()) - 1);
  return {first, last};
}

// Truncation toward zero, kept within a range whose sizes and halves cannot overflow an int
// (real levels span a few ten thousand units); not-a-number counts as 0.
int32_t TruncateCoordinate(float value) {
  constexpr float LIMIT = 1.0e9f;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -LIMIT, LIMIT));
}

void PrintAssemblyLine(const std::string& label, const std::string& value) {
  Console::PrintLine(PadRight(label, 14, " ") + PadLeft(value, 12, " "));
}

}  // namespace

int TBSP::Q3BSP_AssembleModel() {
  bright_mesh = CreateMesh(nullptr);
  color_mesh = CreateMesh(nullptr);
  EntityFX(bright_mesh, FULL_BRIGHT_NO_CULLING);
  EntityFX(color_mesh, VERTEX_COLORS_NO_CULLING);
  TSurface* bright = CreateSurface(bright_mesh, nullptr);
  TSurface* color = CreateSurface(color_mesh, nullptr);
  int triangles = 0, vertices = 0, exclusions = 0;

  for (int model = 0; model < BSP_ModelCount; ++model) {
    auto [first_face, last_face] = ModelFaces(model);
    for (int face = first_face; face <= last_face; ++face) {
      if (BSP_FaceType[face] != POLYGON_FACE && BSP_FaceType[face] != MESH_FACE) continue;
      if (!FaceIsReadable(face)) continue;
      int surface_vertices = CountVertices(bright);
      if (surface_vertices > SURFACE_VERTEX_BUDGET ||
          surface_vertices + 3 * FaceTriangleCount(face) > SURFACE_VERTEX_LIMIT) {
        bright = CreateSurface(bright_mesh, nullptr);
        color = CreateSurface(color_mesh, nullptr);
      }
      const std::string& name = BSP_TextureName[static_cast<size_t>(BSP_FaceTexture[face])];
      int excluded = MapTextureRules::ExclusionCount(name, BSP_TextureExcludes);
      exclusions += excluded;
      if (excluded > 0) continue;
      AddFaceTriangles(face, bright, color);
    }
  }

  for (int s = 1; s <= CountSurfaces(bright_mesh); ++s) {
    TSurface* bright_surface = GetSurface(bright_mesh, s);
    TSurface* color_surface = GetSurface(color_mesh, s);
    for (int v = 0; v < CountVertices(bright_surface); ++v) {
      double nx = VertexNX(bright_surface, v), ny = VertexNY(bright_surface, v), nz = VertexNZ(bright_surface, v);
      double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // A normal of length 0 in the file stays (0, 0, 0) instead of becoming not-a-number.
      double l = length > 0 ? 1.0 / length : 0.0;
      auto [x, y, z] = std::tuple(static_cast<float>(nx * l), static_cast<float>(ny * l), static_cast<float>(nz * l));
      VertexNormal(bright_surface, v, x, y, z);
      VertexNormal(color_surface, v, x, y, z);
    }
    triangles += CountTriangles(bright_surface);
    vertices += CountVertices(bright_surface);
  }

  PlaceMap();
  PrintAssemblyLine("Surfaces:", GroupThousands(std::to_string(CountSurfaces(bright_mesh))));
  PrintAssemblyLine("Triangles:", GroupThousands(std::to_string(triangles)));
  PrintAssemblyLine("Vertices:", GroupThousands(std::to_string(vertices)));
  PrintAssemblyLine("Exclusions:", GroupThousands(std::to_string(exclusions)));
  PrintAssemblyLine("Dimensions X:", std::to_string(BSP_X1) + "," + std::to_string(BSP_X2));
  PrintAssemblyLine("Dimensions Y:", std::to_string(BSP_Y1) + "," + std::to_string(BSP_Y2));
  return 0;
}

void TBSP::CheckAssemblyWork(const std::string& path) const {
  // Triangles of the faces before each face number, so that a model's share is one difference.
  // A face whose mesh-vertex range leaves the table is skipped at once and costs nothing.
  std::vector<int64_t> triangles_before(BSP_FaceType.size() + 1, 0);
  for (size_t face = 0; face < BSP_FaceType.size(); ++face) {
    int f = static_cast<int>(face);
    bool assembled = (BSP_FaceType[face] == POLYGON_FACE || BSP_FaceType[face] == MESH_FACE) &&
                     FaceEntriesInTable(f);
    triangles_before[face + 1] = triangles_before[face] + (assembled ? FaceTriangleCount(f) : 0);
  }
  int64_t visits = 0, triangles = 0;
  for (int model = 0; model < BSP_ModelCount; ++model) {
    auto [first, last] = ModelFaces(model);
    if (last < first) continue;
    visits += last - first + 1;
    triangles += triangles_before[static_cast<size_t>(last + 1)] - triangles_before[static_cast<size_t>(first)];
  }
  if (visits > BSP_MAX_FACE_VISITS) {
    throw MapLoadError(path, "the models refer to " + std::to_string(visits) +
                                 " faces, more than the " + std::to_string(BSP_MAX_FACE_VISITS) +
                                 " the assembly takes");
  }
  if (triangles > BSP_MAX_TRIANGLES) {
    throw MapLoadError(path, "the faces make " + std::to_string(triangles) +
                                 " triangles, more than the " + std::to_string(BSP_MAX_TRIANGLES) +
                                 " the map meshes take");
  }
}

void TBSP::AddFaceTriangles(int face, TSurface* bright, TSurface* color) {
  MapTextureRules::Color rgb =
      MapTextureRules::ClassColor(BSP_TextureName[static_cast<size_t>(BSP_FaceTexture[face])]);
  int64_t first = BSP_FaceFirstMeshVertex[face];
  for (int t = 0; t < FaceTriangleCount(face); ++t) {
    int corners[3];
    for (int c = 0; c < 3; ++c) corners[c] = static_cast<int>(FaceVertex(face, first + 3 * t + c));
    // A face too large for one surface on its own continues on a new pair.
    if (CountVertices(bright) + 3 > SURFACE_VERTEX_LIMIT) {
      bright = CreateSurface(bright_mesh, nullptr);
      color = CreateSurface(color_mesh, nullptr);
    }
    for (int i : corners) WidenBounds(i);
    for (TSurface* surface : {bright, color}) {
      int added[3];
      for (int c = 0; c < 3; ++c) {
        int i = corners[c];
        // Engine axes are y-up: (file x, file z, file y).
        added[c] = AddVertex(surface, BSP_VertexX[i], BSP_VertexZ[i], BSP_VertexY[i], BSP_VertexU[i], BSP_VertexV[i], 0);
        if (surface == color) VertexColor(surface, added[c], rgb.r, rgb.g, rgb.b, 1.0f);
        VertexNormal(surface, added[c], BSP_VertexNX[i], BSP_VertexNZ[i], BSP_VertexNY[i]);
      }
      AddTriangle(surface, added[0], added[1], added[2]);
    }
  }
}

void TBSP::WidenBounds(int vertex) {
  float x = BSP_VertexX[vertex], y = BSP_VertexY[vertex], z = BSP_VertexZ[vertex];
  BSP_MinX = std::min(BSP_MinX, x);
  BSP_MinY = std::min(BSP_MinY, y);
  BSP_MinZ = std::min(BSP_MinZ, z);
  BSP_MaxX = std::max(BSP_MaxX, x);
  BSP_MaxY = std::max(BSP_MaxY, y);
  BSP_MaxZ = std::max(BSP_MaxZ, z);
}

// Sizes from the horizontal bounds, and the offsets that move the middle of the map to the origin.
void TBSP::PlaceMap() {
  BSP_X1 = TruncateCoordinate(BSP_MinX);
  BSP_X2 = TruncateCoordinate(BSP_MaxX);
  BSP_Y1 = TruncateCoordinate(BSP_MinY);
  BSP_Y2 = TruncateCoordinate(BSP_MaxY);
  BSP_MapSizeX = std::abs(BSP_X1) + std::abs(BSP_X2);
  BSP_MapSizeY = std::abs(BSP_Y1) + std::abs(BSP_Y2);
  BSP_OffX = BSP_MapSizeX / 2 - BSP_X2;
  BSP_OffZ = BSP_MapSizeY / 2 - BSP_Y2;
  PositionEntity(bright_mesh, static_cast<float>(BSP_OffX), 0, static_cast<float>(BSP_OffZ), 0);
  PositionEntity(color_mesh, static_cast<float>(BSP_OffX), 0, static_cast<float>(BSP_OffZ), 0);
}
