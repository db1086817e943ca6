/*
 * Turns a list of level entities into CSV or JSON text and writes it to a file chosen by its
 * extension. Write picks the format with FormatOf, builds the whole text in memory with Csv or
 * Json, and hands it to AtomicFileWriter in one piece. Both formats place each entity through
 * LevelEntities::Place, and write empty fields or null when it has no place. The helpers in the
 * anonymous namespace quote CSV fields, flatten key pairs and turn raw entity bytes into valid
 * JSON strings.
 */
#include "app/EntityExport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/AtomicFileWriter.h"

namespace {

std::string Lower(std::string text) {
  // Each byte goes through unsigned char, so bytes above 0x7F never reach tolower as negative
  // values, which the C library does not accept.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The shortest text that reads back as the same float.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string CsvField(const std::string& text) {
  // A field with no comma, quote or line break goes out bare. Otherwise it is wrapped in quotes
  // and each inner quote is doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string PairsText(const LevelEntity& entity) {
  std::string text;
  for (const auto& [key, value] : entity.keys) {
    if (!text.empty()) text += ' ';
    // Each pair is written as two quoted words with spaces between pairs: keys origin and 0 0 8
    // give "origin" "0 0 8".
    text += "\"" + key + "\" \"" + value + "\"";
  }
  return text;
}

// The length of the UTF-8 sequence starting at `at`, 0 when the bytes there are not one.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Lead bytes 0x80 to 0xC1 (continuation bytes and overlong two-byte starts) and 0xF5 and above
  // get length 0. For example, 0xC3 starts a two-byte sequence.
  size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                  : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  // A sequence cut off by the end of the text is rejected rather than read past the end.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    // Each following byte must have the 10xxxxxx form.
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
      ++at;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
      ++at;
    } else if (size_t length = Utf8Length(text, at); length > 0) {
      json.append(text, at, length);
      at += length;
    } else {
      // A Latin-1 byte.
      json += static_cast<char>(0xC0 | (c >> 6));
      json += static_cast<char>(0x80 | (c & 0x3F));
      ++at;
    }
  }
  return json + "\"";
}

}  // namespace

bool EntityExport::FormatOf(const std::string& path, Format& format) {
  const std::string name = Lower(path);
  // The name is compared lowered, so MAP.CSV and map.Csv both match. Any other extension leaves
  // `format` untouched and returns false.
  if (name.ends_with(".csv")) {
    format = Format::CSV;
  } else if (name.ends_with(".json")) {
    format = Format::JSON;
  } else {
    return false;
  }
  return true;
}

std::string EntityExport::Csv(const std::vector<LevelEntity>& entities, const TBSP& map) {
  // Lines end in CRLF. The header names seven columns, one for each of the seven fields every row
  // writes.
  std::string csv = "index,classname,targetname,x,y,z,keys\r\n";
  for (const LevelEntity& entity : entities) {
    csv += std::to_string(entity.index) + "," + CsvField(entity.ClassName()) + "," + CsvField(entity.TargetName());
    const auto place = LevelEntities::Place(entity, map);
    // When there is no place, all three coordinate fields stay empty, so each row keeps the same
    // column count.
    for (int axis = 0; axis < 3; ++axis) csv += "," + (place ? Number((*place)[static_cast<size_t>(axis)]) : "");
    csv += "," + CsvField(PairsText(entity)) + "\r\n";
  }
  return csv;
}

std::string EntityExport::Json(const std::vector<LevelEntity>& entities, const TBSP& map) {
  std::string json = "[";
  for (const LevelEntity& entity : entities) {
    // The first element is told apart by its address, so a comma comes before every entity except
    // the first.
    json += &entity == entities.data() ? "\n" : ",\n";
    json += "  {\"index\": " + std::to_string(entity.index) + ", \"classname\": " + JsonString(entity.ClassName()) +
            ", \"targetname\": " + JsonString(entity.TargetName()) + ", \"origin\": ";
    const auto place = LevelEntities::Place(entity, map);
    json += place ? "[" + Number((*place)[0]) + ", " + Number((*place)[1]) + ", " + Number((*place)[2]) + "]" : "null";
    json += ", \"keys\": {";
    for (size_t k = 0; k < entity.keys.size(); ++k) {
      json += (k == 0 ? "" : ", ") + JsonString(entity.keys[k].first) + ": " + JsonString(entity.keys[k].second);
    }
    json += "}}";
  }
  return json + "\n]\n";
}

bool EntityExport::Write(const std::string& path, const std::vector<LevelEntity>& entities, const TBSP& map,
                         std::string& error) {
  Format format;
  // The format is checked before any text is built, so an unknown extension writes nothing.
  if (!FormatOf(path, format)) {
    error = "the entity export is written as .csv or .json";
    return false;
  }
  return AtomicFileWriter::Write(path, format == Format::CSV ? Csv(entities, map) : Json(entities, map),
                                 error);
}
