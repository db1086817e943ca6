/*
 * Turns a level's entity text into LevelEntity blocks and works out where each one sits. Parse
 * drives the Tokens scanner and pairs the tokens inside each brace block into keys and values,
 * keeping file order. Value, Origin and BrushModel read those pairs. BrushBounds and Place look
 * the brush model up in the loaded map's model tables, and Place uses the origin key first, then
 * the centre of the brush model's box.
 */
#include "app/LevelEntities.h"

#include "bsp/MapTables.h"
#include "bsp/TBSP.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Splits the text into the tokens the games' own parser sees: braces, quoted strings (without
// their quotes, which no value can contain) and runs of other characters.
class Tokens {
public:
  // Holds a reference, so the text must outlive the scanner, as it does inside Parse.
  explicit Tokens(const std::string& text) : text(text) {}

  // The next token, or none at the end of the text. `quoted` tells a quoted "{" from a brace.
  bool Next(std::string& token, bool& quoted) {
    SkipBlanksAndComments();
    if (at >= text.size()) return false;
    quoted = text[at] == '"';
    if (quoted) {
      const size_t end = text.find('"', at + 1);
      // An unclosed quote takes the rest of the text, and `at` lands one past the end, which the
      // size checks still treat as the end.
      const size_t stop = end == std::string::npos ? text.size() : end;
      token = text.substr(at + 1, stop - at - 1);
      at = stop + 1;
    } else if (text[at] == '{' || text[at] == '}') {
      token = text.substr(at++, 1);
    } else {
      // A bare run stops at a blank, a quote or a brace, so `a{b` gives three tokens: a, {, b.
      const size_t start = at;
      while (at < text.size() && !IsBlank(text[at]) && text[at] != '"' && text[at] != '{' && text[at] != '}') ++at;
      token = text.substr(start, at - start);
    }
    return true;
  }

private:
  // Zero bytes count as blanks: the lump ends in one.
  static bool IsBlank(char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)) != 0; }

  void SkipBlanksAndComments() {
    while (at < text.size()) {
      if (IsBlank(text[at])) {
        ++at;
      } else if (text.compare(at, 2, "//") == 0) {
        // The newline itself is left for the next pass to skip as a blank; a lone / is not a
        // comment and starts a bare token.
        const size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end;
      } else {
        return;
      }
    }
  }

  const std::string& text;
  size_t at = 0;
};

// Only an unquoted one-character token is a brace, so a quoted "{" value never opens or closes a
// block.
bool IsBrace(const std::string& token, bool quoted, char brace) {
  return !quoted && token.size() == 1 && token[0] == brace;
}

}  // namespace

const std::string& LevelEntity::Value(const std::string& key) const {
  // A static empty string lets a missing key return a reference that stays valid; with a repeated
  // key only the first counts.
  static const std::string none;
  for (const auto& [name, value] : keys) {
    if (name == key) return value;
  }
  return none;
}

std::optional<std::array<float, 3>> LevelEntity::Origin() const {
  const std::string& text = Value("origin");
  std::array<float, 3> origin{};
  const char* at = text.c_str();
  // Each strtof call continues where the last stopped: "8 -16 24.5" gives 8, -16, 24.5. "8 -16"
  // fails on the third number, text after the third number is ignored, and infinities or NaN are
  // rejected.
  for (float& component : origin) {
    char* end = nullptr;
    component = std::strtof(at, &end);
    if (end == at || !std::isfinite(component)) return std::nullopt;
    at = end;
  }
  return origin;
}

int LevelEntity::BrushModel() const {
  const std::string& model = Value("model");
  // Two to six characters means at most five digits, so atoi cannot overflow: "*12" gives 12,
  // while "*", "*1a" and "12" give -1.
  if (model.size() < 2 || model.size() > 6 || model[0] != '*') return -1;
  for (size_t i = 1; i < model.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(model[i]))) return -1;
  }
  return std::atoi(model.c_str() + 1);
}

std::vector<LevelEntity> LevelEntities::Parse(const std::string& text) {
  std::vector<LevelEntity> entities;
  Tokens tokens(text);
  std::string token;
  bool quoted = false;
  while (tokens.Next(token, quoted)) {
    // Tokens outside any block are skipped.
    if (!IsBrace(token, quoted, '{')) continue;
    LevelEntity entity;
    // Counts every block, even one with no keys, so the index matches the block's place in the
    // text.
    entity.index = static_cast<int>(entities.size());
    std::string key;
    bool have_key = false;
    // Tokens alternate between key and value; a key left without a value at the closing brace is
    // dropped, so { "a" "1" "b" } keeps only a.
    while (tokens.Next(token, quoted) && !IsBrace(token, quoted, '}')) {
      if (have_key) {
        entity.keys.emplace_back(std::move(key), token);
      } else {
        key = token;
      }
      have_key = !have_key;
    }
    entities.push_back(std::move(entity));
  }
  return entities;
}

std::optional<FileBox> LevelEntities::BrushBounds(const LevelEntity& entity, const TBSP& map) {
  const MapTables& t = map.Tables();
  const int model = entity.BrushModel();
  // The model number must fit both the map's count and the table's length before it indexes the
  // tables.
  if (model < 0 || model >= map.BSP_ModelCount || model >= static_cast<int>(t.BSP_ModelMinX.size())) return std::nullopt;
  const auto m = static_cast<size_t>(model);
  return FileBox{{t.BSP_ModelMinX[m], t.BSP_ModelMinY[m], t.BSP_ModelMinZ[m]},
                 {t.BSP_ModelMaxX[m], t.BSP_ModelMaxY[m], t.BSP_ModelMaxZ[m]}};
}

std::optional<std::array<float, 3>> LevelEntities::Place(const LevelEntity& entity, const TBSP& map) {
  // An origin wins even when the entity also names a brush model.
  if (auto origin = entity.Origin()) return origin;
  if (auto bounds = BrushBounds(entity, map)) return bounds->Centre();
  return std::nullopt;
}
