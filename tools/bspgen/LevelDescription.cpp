/*
 * Turns a line-based level description into a BspWriter plus damage settings, and later into file
 * bytes. Parse cuts the text into lines, Tokenize splits each line into plain and quoted tokens,
 * and the Commands table maps the first token to a parser. Each parser checks its value count and
 * types through Arguments, then appends to level.writer or sets the padding, directory and
 * truncation fields. Entity blocks are handled in Parse itself, which collects quoted key/value
 * pairs until end. Build then encodes the lumps, pads them, assembles the file, overwrites
 * directory entries and truncates, in that order.
 */
#include "tools/bspgen/LevelDescription.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// Upper bound for one pad command (16 MiB). ParsePad adds to a lump's padding, so repeated
// commands can pass this in total.
constexpr size_t MAX_PAD = size_t{1} << 24;
// Longest texture name accepted, in bytes; a name of exactly 64 bytes passes.
constexpr size_t TEXTURE_NAME_SIZE = 64;

// One word of a line. quoted marks text that came from double quotes, which numbers, command words
// and end reject even when the text matches.
struct Token {
  std::string text;
  bool quoted = false;
};

using Error = LevelDescription::Error;

// Value of one hex digit, or -1 for any other character, which ReadQuoted turns into an error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting after its opening quote; `at` ends after the closing quote.
std::string ReadQuoted(std::string_view line, size_t& at, int line_number) {
  std::string text;
  while (at < line.size() && line[at] != '"') {
    char c = line[at++];
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash as the line's last character has no escape to read.
    if (at >= line.size()) throw Error(line_number, "unterminated quoted text");
    char escape = line[at++];
    switch (escape) {
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'x': {
        // \x takes exactly two digits, e.g. \x7f gives 7*16+15 = 127. A missing or non-hex digit
        // reads as -1, so a short or bad pair fails.
        int high = at < line.size() ? HexDigit(line[at]) : -1;
        int low = at + 1 < line.size() ? HexDigit(line[at + 1]) : -1;
        if (high < 0 || low < 0) throw Error(line_number, "\\x needs two hex digits");
        text += static_cast<char>(high * 16 + low);
        at += 2;
        break;
      }
      default:
        throw Error(line_number, std::string("unknown escape \\") + escape);
    }
  }
  // The line ended without a closing quote; quoted text never continues onto the next line.
  if (at >= line.size()) throw Error(line_number, "unterminated quoted text");
  ++at;
  return text;
}

std::vector<Token> Tokenize(std::string_view line, int line_number) {
  std::vector<Token> tokens;
  size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) return tokens;
    // A quote starts a quoted token only at a token's start. Inside a plain word it stays part of
    // the word, and text right after a closing quote starts a new token.
    if (line[at] == '"') {
      ++at;
      tokens.push_back({ReadQuoted(line, at, line_number), true});
    } else {
      size_t start = at;
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
      tokens.push_back({std::string(line.substr(start, at - start)), false});
    }
  }
}

// The values of one line after its command word, with conversions that name the line.
class Arguments {
public:
  // tokens[0] is the command word, so tokens must not be empty; Parse skips empty lines before
  // building Arguments.
  Arguments(std::vector<Token> tokens, int line) : tokens(std::move(tokens)), line(line) {}

  const std::string& Command() const { return tokens[0].text; }
  int Count() const { return static_cast<int>(tokens.size()) - 1; }
  // Index 0 is the first value after the command.
  const Token& At(int index) const { return tokens[static_cast<size_t>(index) + 1]; }
  [[noreturn]] void Fail(const std::string& message) const { throw Error(line, message); }

  // Fails unless Count() is one of allowed, listing the choices: {3, 5, 8, 12, 14} with 4 values
  // gives "vertex takes 3, 5, 8, 12 or 14 values, got 4". The noun is singular only when the last
  // choice is 1.
  void RequireCount(std::initializer_list<int> allowed) const {
    if (std::find(allowed.begin(), allowed.end(), Count()) != allowed.end()) return;
    std::string choices;
    for (auto it = allowed.begin(); it != allowed.end(); ++it) {
      if (it != allowed.begin()) choices += std::next(it) == allowed.end() ? " or " : ", ";
      choices += std::to_string(*it);
    }
    const char* noun = *std::prev(allowed.end()) == 1 ? " value" : " values";
    Fail(Command() + " takes " + choices + noun + ", got " + std::to_string(Count()));
  }

  template <typename Number>
  Number Parse(int index, const char* kind) const {
    const Token& token = At(index);
    Number value{};
    const char* end = token.text.data() + token.text.size();
    auto [stop, error] = std::from_chars(token.text.data(), end, value);
    // from_chars accepts no leading '+' or spaces and reports out-of-range values as an error.
    // stop != end catches trailing text such as "3x". Quoted tokens are rejected even when they
    // hold digits.
    if (token.quoted || token.text.empty() || error != std::errc() || stop != end) {
      Fail("\"" + token.text + "\" is not " + kind);
    }
    return value;
  }
  int32_t Int(int index) const { return Parse<int32_t>(index, "an integer"); }
  float Float(int index) const { return Parse<float>(index, "a number"); }

  int64_t IntInRange(int index, int64_t low, int64_t high, const std::string& what) const {
    // Parsed as int64 so that values just outside the int32 range still get the range message
    // rather than "not an integer".
    int64_t value = Parse<int64_t>(index, "an integer");
    if (value < low || value > high) {
      Fail(what + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high));
    }
    return value;
  }

  template <size_t N>
  std::array<float, N> Floats(int first) const {
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i) values[i] = Float(first + static_cast<int>(i));
    return values;
  }

  // Accepts a lump name or a decimal lump number from 0 to LUMP_COUNT - 1; names are tried first.
  int Lump(int index) const {
    static const std::map<std::string, int> names = {
        {"entities", BspWriter::ENTITIES}, {"textures", BspWriter::TEXTURES},
        {"models", BspWriter::MODELS},     {"vertices", BspWriter::VERTICES},
        {"meshverts", BspWriter::MESH_VERTICES}, {"faces", BspWriter::FACES}, {"lightmaps", BspWriter::LIGHTMAPS}};
    const std::string& text = At(index).text;
    auto named = names.find(text);
    if (named != names.end()) return named->second;
    int lump = -1;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), lump);
    bool whole = error == std::errc() && stop == text.data() + text.size();
    if (!whole || lump < 0 || lump >= BspWriter::LUMP_COUNT) Fail("unknown lump \"" + text + "\"");
    return lump;
  }

private:
  std::vector<Token> tokens;
  int line;
};

void ParseVersion(LevelDescription& level, const Arguments& args) {
  args.RequireCount({1});
  level.writer.version = args.Int(0);
}

void ParseMagic(LevelDescription& level, const Arguments& args) {
  args.RequireCount({1});
  const std::string& magic = args.At(0).text;
  // The length is counted in bytes after escapes, so a quoted magic can hold any four bytes.
  if (magic.size() != 4) args.Fail("magic must be 4 bytes, got " + std::to_string(magic.size()));
  level.writer.magic = magic;
}

void ParseTexture(LevelDescription& level, const Arguments& args) {
  args.RequireCount({1, 3});
  BspWriter::Texture texture;
  texture.name = args.At(0).text;
  if (texture.name.size() > TEXTURE_NAME_SIZE) args.Fail("texture name is longer than 64 bytes");
  if (args.Count() == 3) {
    texture.flags = args.Int(1);
    texture.contents = args.Int(2);
  }
  level.writer.textures.push_back(texture);
}

void ParseVertex(LevelDescription& level, const Arguments& args) {
  // Value counts build on each other: 3 gives the position, 5 adds texture coordinates, 8 a
  // normal, 12 an RGBA colour and 14 lightmap coordinates. Fields not given keep their defaults.
  args.RequireCount({3, 5, 8, 12, 14});
  BspWriter::Vertex vertex;
  vertex.position = args.Floats<3>(0);
  if (args.Count() >= 5) vertex.uv = args.Floats<2>(3);
  if (args.Count() >= 8) vertex.normal = args.Floats<3>(5);
  if (args.Count() >= 12) {
    for (int i = 0; i < 4; ++i) {
      vertex.color[static_cast<size_t>(i)] = static_cast<uint8_t>(args.IntInRange(8 + i, 0, 255, "colour"));
    }
  }
  if (args.Count() == 14) vertex.lightmap_uv = args.Floats<2>(12);
  level.writer.vertices.push_back(vertex);
}

void ParseLightmap(LevelDescription& level, const Arguments& args) {
  args.RequireCount({3});
  level.writer.AddLightmap(static_cast<uint8_t>(args.IntInRange(0, 0, 255, "colour")),
                           static_cast<uint8_t>(args.IntInRange(1, 0, 255, "colour")),
                           static_cast<uint8_t>(args.IntInRange(2, 0, 255, "colour")));
}

void ParseMeshVertices(LevelDescription& level, const Arguments& args) {
  // Any positive count is accepted; the values are appended in order.
  if (args.Count() == 0) args.Fail("meshverts takes at least 1 value, got 0");
  for (int i = 0; i < args.Count(); ++i) level.writer.mesh_vertices.push_back(args.Int(i));
}

void ParseFace(LevelDescription& level, const Arguments& args) {
  // Indices are stored as given, without being checked against the other tables, so a description
  // can point a face anywhere.
  args.RequireCount({6, 7, 9});
  BspWriter::Face face;
  face.type = args.Int(0);
  face.texture = args.Int(1);
  face.first_vertex = args.Int(2);
  face.vertex_count = args.Int(3);
  face.first_mesh_vertex = args.Int(4);
  face.mesh_vertex_count = args.Int(5);
  if (args.Count() >= 7) face.lightmap = args.Int(6);
  if (args.Count() == 9) {
    face.patch_width = args.Int(7);
    face.patch_height = args.Int(8);
  }
  level.writer.faces.push_back(face);
}

void ParseModel(LevelDescription& level, const Arguments& args) {
  // With 2 values the bounds keep their defaults.
  args.RequireCount({2, 8});
  BspWriter::Model model;
  model.first_face = args.Int(0);
  model.face_count = args.Int(1);
  if (args.Count() == 8) {
    model.mins = args.Floats<3>(2);
    model.maxs = args.Floats<3>(5);
  }
  level.writer.models.push_back(model);
}

void ParseRaw(LevelDescription& level, const Arguments& args) {
  args.RequireCount({1});
  if (!args.At(0).quoted) args.Fail("raw takes its text in double quotes");
  // Appended to the entity text as it is, in file order, next to whatever AddEntity writes for
  // entity blocks.
  level.writer.entities += args.At(0).text;
}

void ParsePad(LevelDescription& level, const Arguments& args) {
  args.RequireCount({2});
  int lump = args.Lump(0);
  // Padding adds up: "pad faces 3" followed by "pad faces 5" leaves 8 zero bytes behind the faces
  // lump.
  level.padding[static_cast<size_t>(lump)] += static_cast<size_t>(args.IntInRange(1, 0, MAX_PAD, "pad length"));
}

void ParseLump(LevelDescription& level, const Arguments& args) {
  args.RequireCount({3});
  // Offset and length are not range-checked, so any values can be written into the directory.
  level.directory_entries.push_back({args.Lump(0), args.Int(1), args.Int(2)});
}

void ParseTruncate(LevelDescription& level, const Arguments& args) {
  args.RequireCount({1});
  // A length beyond the built file leaves the file whole; see Build.
  level.truncated_size = static_cast<size_t>(args.IntInRange(0, 0, INT32_MAX, "truncate length"));
}

using CommandParser = void (*)(LevelDescription&, const Arguments&);

// entity and end are not in this table, because Parse handles them before the lookup.
const std::map<std::string, CommandParser>& Commands() {
  static const std::map<std::string, CommandParser> commands = {
      {"version", ParseVersion}, {"magic", ParseMagic},       {"texture", ParseTexture},
      {"vertex", ParseVertex},   {"meshverts", ParseMeshVertices}, {"face", ParseFace},
      {"model", ParseModel},     {"raw", ParseRaw},           {"pad", ParsePad},
      {"lump", ParseLump},       {"truncate", ParseTruncate}, {"lightmap", ParseLightmap}};
  return commands;
}

bool IsWord(const std::vector<Token>& tokens, const char* word) {
  // A quoted first token is never taken as a command word.
  return !tokens[0].quoted && tokens[0].text == word;
}

}  // namespace

LevelDescription::Error::Error(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line(line) {}

LevelDescription LevelDescription::Parse(std::string_view text) {
  LevelDescription level;
  std::optional<int> entity_line;  // where the open entity block began
  std::vector<BspWriter::KeyValue> entity;
  int line_number = 0;
  size_t start = 0;
  // The condition uses <= so that the text after the last newline is a line too. Text ending in a
  // newline yields one final empty line, which is skipped.
  while (start <= text.size()) {
    // find returns npos when no newline is left, and min turns that into the end of the text.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Lines ending in CR LF lose the CR, so it does not end up in the last token.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto tokens = Tokenize(line, line_number);
    // Blank lines and lines whose first plain token starts with # are skipped, inside entity
    // blocks as well. A # later in a line is an ordinary token.
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.starts_with('#'))) continue;

    // Inside a block only a pair of quoted tokens or end is accepted. The pairs are kept in order
    // and go to AddEntity together at end.
    if (entity_line) {
      if (tokens.size() == 1 && IsWord(tokens, "end")) {
        level.writer.AddEntity(entity);
        entity.clear();
        entity_line.reset();
      } else if (tokens.size() == 2 && tokens[0].quoted && tokens[1].quoted) {
        entity.push_back({tokens[0].text, tokens[1].text});
      } else {
        throw Error(line_number, "expected \"key\" \"value\" or end inside an entity block");
      }
      continue;
    }
    if (IsWord(tokens, "entity")) {
      // entity takes no values; RequireCount throws otherwise.
      Arguments(std::move(tokens), line_number).RequireCount({0});
      entity_line = line_number;
      continue;
    }
    if (IsWord(tokens, "end")) throw Error(line_number, "end without an open entity block");
    auto command = Commands().find(tokens[0].text);
    if (tokens[0].quoted || command == Commands().end()) {
      throw Error(line_number, "unknown command \"" + tokens[0].text + "\"");
    }
    command->second(level, Arguments(std::move(tokens), line_number));
  }
  // The error names the line where the block opened, not the end of the text.
  if (entity_line) throw Error(*entity_line, "entity block is not closed");
  return level;
}

std::vector<uint8_t> LevelDescription::Build() const {
  // Padding is added before Assemble, so the directory offsets and lengths it writes include the
  // zeros. Directory entries are written over them afterwards in order, and truncation comes last
  // so it can cut into any lump.
  auto lumps = writer.EncodeLumps();
  for (size_t lump = 0; lump < lumps.size(); ++lump) lumps[lump].resize(lumps[lump].size() + padding[lump], 0);
  auto file = writer.Assemble(lumps);
  for (const auto& entry : directory_entries) {
    BspWriter::SetDirectoryEntry(file, entry.lump, entry.offset, entry.length);
  }
  // Truncation only shortens: a size at or above the file's length leaves it unchanged.
  if (truncated_size && *truncated_size < file.size()) file.resize(*truncated_size);
  return file;
}
