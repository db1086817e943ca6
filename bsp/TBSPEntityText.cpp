#include "bsp/TBSP.h"

#include <algorithm>
#include <cmath>

#include "bsp/MapTables.h"
#include "bsp/TBSPentity.h"
#include "platform/Bank.h"
#include "platform/TextNumbers.h"

// The entity text: finding the blocks, normalising each block's text and reading its keys.

namespace {
// Whether an entity block opens at `offset`: "{", line feed, double quote.
bool StartsEntityBlock(const Bank& buffer, int offset) {
  return buffer.PeekByte(offset) == '{' && buffer.PeekByte(offset + 1) == '\n' &&
         buffer.PeekByte(offset + 2) == '"';
}

}  // namespace

void TBSP::ParseEntities(const Bank& buffer) {
  int length = buffer.Size();
  for (int i = 0; i <= length - 3; ++i) {
    if (StartsEntityBlock(buffer, i)) ParseEntity(buffer, i + 2);
  }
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
const std::string& SplitPart(const std::vector<std::string>& parts, int index, int last) {
  static const std::string none;
  return index <= last ? parts[static_cast<size_t>(index)] : none;
}

// A whole-numbered float as a 32-bit int. Values past the int's range stop at its ends and
// not-a-number gives 0, where a plain conversion would be undefined.
int32_t SaturatedInt(float value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<float>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<float>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// The quoted texts of a block paired up in order: "key" "value" lines.
std::vector<std::pair<std::string, std::string>> KeyValues(const std::string& block) {
  std::vector<std::string> quoted;
  for (size_t at = 0; (at = block.find('"', at)) != std::string::npos;) {
    size_t close = std::min(block.find('"', at + 1), block.size());
    quoted.push_back(block.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < quoted.size(); i += 2) pairs.emplace_back(quoted[i], quoted[i + 1]);
  return pairs;
}

float FloorOf(const std::string& text) {
  return static_cast<float>(std::floor(TextNumbers::ToFloat(text)));
}

}  // namespace

int TBSP::ParseEntity(const Bank& buffer, int start) {
  auto* entity = new TBSPentity(BSP_EntityList);
  std::string text;
  for (int i = start; i < buffer.Size(); ++i) {
    int byte = buffer.PeekByte(i);
    // A block that lacks its closing brace ends where the next one opens, so that no text is
    // read twice.
    if (byte == '}' || StartsEntityBlock(buffer, i)) break;
    text += static_cast<char>(byte);
  }
  entity->key_values = KeyValues(text);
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
  const std::vector<std::string>& parts = Tables().BSP_SplitPart;
  auto place = [&](int last) {
    entity->x = FloorOf(SplitPart(parts, 0, last));
    entity->y = FloorOf(SplitPart(parts, 2, last));
    entity->z = FloorOf(SplitPart(parts, 1, last));
  };
  if (Contains(text, "origin=")) {
    place(split_value("origin="));
    if (entity->x == 0 && entity->y == 0 && entity->z == 0) entity->Remove();
  }
  if (Contains(text, "position=")) place(split_value("position="));
  if (Contains(text, "_color=")) {
    int last = split_value("_color=");
    auto channel = [&](int index) {
      return SaturatedInt(RoundValue(static_cast<float>(TextNumbers::ToFloat(SplitPart(parts, index, last)) * 255)));
    };
    entity->r = channel(0);
    entity->g = channel(1);
    entity->b = channel(2);
  }
  if (Contains(text, "angles=")) {
    int last = split_value("angles=");
    entity->pitch = static_cast<float>(std::fmod(360 - TextNumbers::ToFloat(SplitPart(parts, 2, last)), 360.0));
    entity->yaw = static_cast<float>(TextNumbers::ToFloat(SplitPart(parts, 1, last)));
    entity->roll = static_cast<float>(-TextNumbers::ToFloat(SplitPart(parts, 0, last)));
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
  std::vector<std::string>& parts = Tables().BSP_SplitPart;
  int index = 0;
  parts[0].clear();
  for (char c : text) {
    if (separator.size() == 1 && c == separator[0]) {
      // Parts past the last entry of the table are merged into it.
      if (index + 1 < BSP_SPLIT_PART_COUNT) parts[static_cast<size_t>(++index)].clear();
    } else {
      parts[static_cast<size_t>(index)] += c;
    }
  }
  return index;
}
