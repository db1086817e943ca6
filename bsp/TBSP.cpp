/*
 * Loads a level from a byte stream and writes its records into fresh map tables. It checks the
 * file size, the magic bytes, the header length and every lump it will read before reading any
 * records. It then reads the entities, textures, models, vertices, mesh vertices and faces in that
 * order, printing a count after each. Finally it checks how much work assembly will take,
 * assembles the map meshes and reports the parse, assembly and total times.
 */
#include "bsp/TBSP.h"

// Reading a level: the header, the lump directory and the records of the lumps the map uses.

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bsp/MapArchive.h"
#include "bsp/MapLoadError.h"
#include "bsp/MapTables.h"
#include "bsp/ReportFormat.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "engine/geometry/TMesh.h"
#include "platform/Bank.h"
#include "platform/BinaryStream.h"
#include "platform/Clock.h"
#include "platform/Console.h"

namespace {

// Positions in the header's directory of 16 lumps; only these six are read.
enum Lump { ENTITIES = 0, TEXTURES = 1, MODELS = 7, VERTICES = 10, MESH_VERTICES = 11, FACES = 13 };

// 4 magic bytes, a 4-byte version and 16 pairs of 4-byte offset and length: 136 bytes.
constexpr int HEADER_SIZE = 4 + 4 + TBSP::BSP_MAX_LUMPS * 8;
// Every level of the family starts with these bytes, whatever its version.
constexpr std::string_view LEVEL_MAGIC = "IBSP";

struct LumpShape {
  Lump lump;
  const char* name;
  int record_size;
  int capacity;  // entries of the tables the records go to
};

// Each lump's record count is its length divided by the record size, so a partial record at the
// end is ignored. The entity lump counts single bytes, which bounds its text to
// BSP_MAX_ENTITY_TEXT bytes.
constexpr LumpShape LUMP_SHAPES[] = {
    {ENTITIES, "entity", 1, TBSP::BSP_MAX_ENTITY_TEXT},
    {TEXTURES, "texture", 72, TBSP::BSP_MAX_TEXTURES + 1},
    {MODELS, "model", 40, TBSP::BSP_MAX_MODELS + 1},
    {VERTICES, "vertex", 44, TBSP::BSP_MAX_VERTS + 1},
    {MESH_VERTICES, "mesh-vertex", 4, TBSP::BSP_MAX_FACES + 1},
    {FACES, "face", 104, TBSP::BSP_MAX_FACES + 1},
};

// Label left-aligned in 16 columns, value right-aligned in 8: "Faces:" followed by "   1.234".
void PrintReportLine(const std::string& label, const std::string& value) {
  Console::PrintLine(PadRight(label, 16, " ") + PadLeft(value, 8, " "));
}

void PrintCount(const std::string& label, int count) {
  PrintReportLine(label, GroupThousands(std::to_string(count)));
}

// Rejects a lump the reader could not follow: outside the file, or with more records than
// its tables hold. Nothing has been allocated from the directory's numbers before this.
void CheckLump(const std::string& path, const BinaryStream& stream, const MapTables& tables, const LumpShape& shape) {
  // Widened to 64 bits so that offset + length cannot overflow even when both are near the 32-bit
  // limit.
  int64_t offset = tables.BSP_LumpOffset[shape.lump];
  int64_t length = tables.BSP_LumpLength[shape.lump];
  std::string lump = std::string("the ") + shape.name + " lump";
  // An empty lump yields no records, wherever its offset points.
  if (length == 0) return;
  // Tested before the end check, since a negative offset plus a length could otherwise still pass
  // it.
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
  // For example, a texture lump of 1022 × 72 = 73584 bytes holds 1022 records, more than the 1021
  // the texture tables take, and is refused.
  if (shape.capacity >= 0 && records > shape.capacity) {
    throw MapLoadError(path, lump + " holds " + std::to_string(records) +
                                 " records, more than the " + std::to_string(shape.capacity) +
                                 " its tables hold");
  }
}

// Bytes of a file as a message shows them: printable ones as they are, the others in hex.
std::string Printable(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    // Quote and backslash go to hex too, so the text quoted in the message cannot be confused with
    // its own quotes: a line feed shows as \x0A.
    if (byte >= 32 && byte < 127 && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text;
}

// Rejects a file that does not begin as a level does, naming what it begins with: a model, a
// picture or an empty file would otherwise be reported as a level whose lumps lie past its end.
void CheckMagic(const std::string& path, BinaryStream& stream) {
  if (stream.Size() == 0) throw MapLoadError(path, "not a BSP level (it is empty)");
  stream.Seek(0);
  // At most the 4 magic bytes are compared, fewer in a shorter file. A 2-byte file that starts
  // with "IB" passes here and is refused next by the header-size check.
  const auto count = static_cast<size_t>(std::min<int64_t>(stream.Size(), LEVEL_MAGIC.size()));
  const std::string_view start(reinterpret_cast<const char*>(stream.ReadBlock(static_cast<int64_t>(count))), count);
  // Back to the start, since the header is read from offset 0 right after this check.
  stream.Seek(0);
  if (start != LEVEL_MAGIC.substr(0, count)) {
    throw MapLoadError(path, "not a BSP level (it starts with \"" + Printable(start) + "\")");
  }
}

int RecordCount(const MapTables& tables, Lump lump, int record_size) {
  return tables.BSP_LumpLength[lump] / record_size;
}

}  // namespace

TBSP::TBSP() = default;

// The meshes may already be freed elsewhere; Free only releases what is still there.
TBSP::~TBSP() {
  bright_mesh.Free();
  color_mesh.Free();
  for (TBSPentity* entity : BSP_EntityList) delete entity;
  for (TBSPTexture* texture : BSP_TextureList) delete texture;
}

// Made on first use; the const overload can do the same because `tables` is mutable.
MapTables& TBSP::Tables() {
  if (!tables) tables = std::make_unique<MapTables>();
  return *tables;
}

const MapTables& TBSP::Tables() const {
  if (!tables) tables = std::make_unique<MapTables>();
  return *tables;
}

std::string TBSP::VersionName(int version) {
  switch (version) {
    case 46: return "Quake 3";
    case 47: return "RTCW/ET";
    default: return "Unknown";
  }
}

int TBSP::LoadBSP(const std::string& path) {
  std::unique_ptr<BinaryStream> level;
  return LoadBSP(path, level);
}

int TBSP::LoadBSP(const std::string& path, std::unique_ptr<BinaryStream>& level) {
  int start_time = Clock::Millisecs();
  Console::PrintLine("Parsing " + path);
  // The time of reading an archive's entry counts towards the load.
  level = MapArchive::OpenLevel(path);
  return ReadLevel(path, *level, start_time);
}

int TBSP::LoadBSP(const std::string& name, BinaryStream& stream) {
  int start_time = Clock::Millisecs();
  Console::PrintLine("Parsing " + name);
  return ReadLevel(name, stream, start_time);
}

// Every check that can throw comes before any record is read, and the tables are replaced at each
// call, so nothing from an earlier or refused file is left in them.
int TBSP::ReadLevel(const std::string& path, BinaryStream& stream, int start_time) {
  BSP_CalcTime = start_time;
  tables = std::make_unique<MapTables>();
  MapTables& t = *tables;
  // The size bound is tested first, before the magic bytes or header are read.
  if (stream.Size() > BSP_MAX_FILE_SIZE) {
    throw MapLoadError(path, "is " + std::to_string(stream.Size()) + " bytes, more than the " +
                                 std::to_string(BSP_MAX_FILE_SIZE) + " a level may have");
  }
  CheckMagic(path, stream);
  if (stream.Size() < HEADER_SIZE) {
    throw MapLoadError(path, "too short for a BSP header (" + std::to_string(stream.Size()) +
                                 " bytes, the header needs " + std::to_string(HEADER_SIZE) + ")");
  }

  BSP_Header = ReadChar(stream, 4);
  BSP_Version = stream.ReadInt();
  Console::PrintLine("");
  PrintReportLine("Header:", VersionName(BSP_Version));

  // The directory follows the magic and the version: 16 pairs of offset and length.
  for (int i = 0; i < BSP_MAX_LUMPS; ++i) {
    t.BSP_LumpOffset[i] = stream.ReadInt();
    t.BSP_LumpLength[i] = stream.ReadInt();
  }
  PrintReportLine("Lumps:", GroupThousands("16"));
  // All six lumps are checked before any of them is read, so a bad lump throws before any record
  // is written.
  for (const auto& shape : LUMP_SHAPES) CheckLump(path, stream, t, shape);

  // The counts printed after each step are kept in the BSP_*Count fields, which only grow, so a
  // map object reads one level.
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
  // Runs after the models and faces are read, since it needs both; it may throw before assembly
  // starts.
  CheckAssemblyWork(path);
  if (PatchSubdivisions() > 0) PrintPatchCount();

  // BSP_CalcTime first holds the start time and is then replaced by the time elapsed; it is reused
  // the same way for the assembly.
  BSP_CalcTime = Clock::Millisecs() - BSP_CalcTime;
  BSP_ParseTime = BSP_CalcTime;
  Console::PrintLine("");
  Console::PrintLine("Parsing done in " + std::to_string(BSP_CalcTime) + "ms");

  BSP_CalcTime = Clock::Millisecs();
  Console::PrintLine("");
  Console::PrintLine("Assembling Map:");
  Q3BSP_AssembleModel();
  BSP_CalcTime = Clock::Millisecs() - BSP_CalcTime;
  BSP_AssemblyTime = BSP_CalcTime;
  Console::PrintLine("");
  Console::PrintLine("Assembling done in " + std::to_string(BSP_CalcTime) + "ms");

  // Measured from `start_time`, so it covers opening the archive entry, parsing, assembly and
  // printing.
  BSP_BuildTime = Clock::Millisecs() - start_time;
  Console::PrintLine("");
  Console::PrintLine("Map built in " + std::to_string(BSP_BuildTime) + "ms");
  Console::PrintLine("");
  return 0;
}

void TBSP::ReadEntities(BinaryStream& stream) {
  MapTables& t = Tables();
  // The capacity check bounds this length to BSP_MAX_ENTITY_TEXT bytes. The whole lump is kept as
  // text in the tables and also handed to ParseEntities.
  int length = t.BSP_LumpLength[ENTITIES];
  stream.Seek(t.BSP_LumpOffset[ENTITIES]);
  Bank buffer(length);
  stream.Read(buffer.Data(), length);
  t.BSP_EntityText.assign(reinterpret_cast<const char*>(buffer.Data()), static_cast<size_t>(buffer.Size()));
  ParseEntities(buffer);
}

void TBSP::ReadTextures(BinaryStream& stream) {
  MapTables& t = Tables();
  int count = RecordCount(t, TEXTURES, 72);
  stream.Seek(t.BSP_LumpOffset[TEXTURES]);
  for (int i = 0; i < count; ++i) {
    // ReadChar turns each NUL byte into '*' and drops control bytes. LoadTextures then cuts each
    // name at its first '*': "textures/base/wall" followed by NUL padding comes out as
    // "textures/base/wall".
    t.BSP_TextureName[i] = ReadChar(stream, 64);
    t.BSP_TextureFlags[i] = stream.ReadInt();
    t.BSP_TextureContents[i] = stream.ReadInt();
  }
  // Cutting the whole table once gives the same names as cutting it after every record.
  LoadTextures();
  // One texture record per name, in table order, made after the names are cut.
  for (int i = 0; i < count; ++i) {
    auto* texture = new TBSPTexture(BSP_TextureList);
    ++BSP_TextureCount;
    texture->Name = t.BSP_TextureName[i];
  }
}

void TBSP::ReadModels(BinaryStream& stream) {
  MapTables& t = Tables();
  int count = RecordCount(t, MODELS, 40);
  stream.Seek(t.BSP_LumpOffset[MODELS]);
  for (int i = 0; i < count; ++i) {
    // Indexed by the running count, so the models fill the table from entry 0 on.
    int m = BSP_ModelCount;
    // The file is z-up; the model tables keep the height in Y.
    t.BSP_ModelMinX[m] = stream.ReadFloat();
    t.BSP_ModelMinZ[m] = stream.ReadFloat();
    t.BSP_ModelMinY[m] = stream.ReadFloat();
    t.BSP_ModelMaxX[m] = stream.ReadFloat();
    t.BSP_ModelMaxZ[m] = stream.ReadFloat();
    t.BSP_ModelMaxY[m] = stream.ReadFloat();
    t.BSP_ModelFirstFace[m] = stream.ReadInt();
    int face_count = stream.ReadInt();
    // A face count of 0 gives a last face of first − 1, an empty range; first 10 with count 5
    // gives 10 to 14.
    t.BSP_ModelLastFace[m] = static_cast<int32_t>(int64_t{t.BSP_ModelFirstFace[m]} + face_count - 1);
    // The two brush fields are read and dropped so the stream stays on the 40-byte record
    // boundary: 6 floats and 4 ints.
    stream.ReadInt();  // first brush
    stream.ReadInt();  // brush count
    ++BSP_ModelCount;
  }
}

void TBSP::ReadVertices(BinaryStream& stream) {
  MapTables& t = Tables();
  // Each record holds ten floats at offsets 0 to 36, then red, green, blue and alpha bytes at 40
  // to 43.
  constexpr int RECORD_SIZE = 44;
  // Decoded field by field over blocks of records: the block stays in cache and every table is
  // written in one sequential run. Record by record, the equally aligned tables would compete
  // for the same cache sets on every store.
  constexpr int BLOCK = 256;
  const struct {
    MapTable<float>& table;
    int offset;
  } float_fields[] = {
      {t.BSP_VertexX, 0},   {t.BSP_VertexY, 4},       {t.BSP_VertexZ, 8},       {t.BSP_VertexU, 12},
      {t.BSP_VertexV, 16},  {t.BSP_VertexLightU, 20}, {t.BSP_VertexLightV, 24},
      {t.BSP_VertexNX, 28}, {t.BSP_VertexNY, 32},     {t.BSP_VertexNZ, 36},
  };
  const struct {
    MapTable<int32_t>& table;
    int offset;
  } colour_fields[] = {{t.BSP_VertexRed, 40}, {t.BSP_VertexGreen, 41}, {t.BSP_VertexBlue, 42}};

  int count = RecordCount(t, VERTICES, RECORD_SIZE);
  stream.Seek(t.BSP_LumpOffset[VERTICES]);
  // The whole lump is taken as one block; its size is bounded by the vertex capacity checked
  // earlier.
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
      // Colour bytes are stored unscaled, 0 to 255.
      for (int i = first; i < end; ++i) table[i] = lump[i * RECORD_SIZE + field.offset];
    }
    // Alpha is scaled to 0–1: 255 gives 1.0, 128 about 0.502.
    for (int i = first; i < end; ++i) t.BSP_VertexAlpha[i] = static_cast<float>(lump[i * RECORD_SIZE + 43] / 255.0);
  }
  BSP_VertexCount += count;
}

void TBSP::ReadMeshVertices(BinaryStream& stream) {
  MapTables& t = Tables();
  int count = RecordCount(t, MESH_VERTICES, 4);
  stream.Seek(t.BSP_LumpOffset[MESH_VERTICES]);
  // The numbers are stored as read; nothing here checks them against the vertex count.
  for (int i = 0; i < count; ++i) t.BSP_MeshVertex[i] = stream.ReadInt();
}

void TBSP::ReadFaces(BinaryStream& stream) {
  MapTables& t = Tables();
  int count = RecordCount(t, FACES, 104);
  stream.Seek(t.BSP_LumpOffset[FACES]);
  for (int i = 0; i < count; ++i) {
    // Each face is a 104-byte record, decoded at fixed offsets.
    const uint8_t* record = stream.ReadBlock(104);
    t.BSP_FaceTexture[i] = BinaryStream::Decode<int32_t>(record, 0);
    // 4: effect, not used
    t.BSP_FaceType[i] = BinaryStream::Decode<int32_t>(record, 8);
    t.BSP_FaceFirstVertex[i] = BinaryStream::Decode<int32_t>(record, 12);
    t.BSP_FaceVertexCount[i] = BinaryStream::Decode<int32_t>(record, 16);
    t.BSP_FaceFirstMeshVertex[i] = BinaryStream::Decode<int32_t>(record, 20);
    t.BSP_FaceMeshVertexCount[i] = BinaryStream::Decode<int32_t>(record, 24);
    // A negative lightmap number is stored as 0: -1 becomes 0.
    t.BSP_FaceLightmap[i] = std::max(BinaryStream::Decode<int32_t>(record, 28), 0);
    // 32: lightmap rectangle, origin and vectors and the face normal, not used
    t.BSP_FacePatchWidth[i] = BinaryStream::Decode<int32_t>(record, 96);
    t.BSP_FacePatchHeight[i] = BinaryStream::Decode<int32_t>(record, 100);
    ++BSP_FaceCount;
  }
}

// Reads exactly `count` bytes whatever they hold. NUL becomes '*', bytes 1 to 31 are dropped and
// the rest are kept as single characters, so the text can be shorter than `count`. A count of 0 or
// less gives "".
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
  // Runs over every entry of the name table, filled or not; an unfilled empty name stays empty. A
  // '*' that was in the file itself also cuts the name.
  for (auto& name : Tables().BSP_TextureName) {
    auto star = name.find('*');
    if (star != std::string::npos) name.resize(star);
  }
  return 0;
}
