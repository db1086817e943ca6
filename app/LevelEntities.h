#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TBSP;

// Every entity block of a level's entity text with all its keys, in the order the file gives
// them. The map object's entity records keep only the keys the standard markers need and
// drop blocks whose origin is 0 0 0; the viewer's tools (the entity list, the export, the
// markers of the whole game family) read these instead.
struct LevelEntity {
  int index = 0;  // the block's number in the text, from 0
  std::vector<std::pair<std::string, std::string>> keys;

  // The value of the first `key` of the block, empty when it has none.
  const std::string& Value(const std::string& key) const;
  const std::string& ClassName() const { return Value("classname"); }
  const std::string& TargetName() const { return Value("targetname"); }
  // The "origin" key as three numbers in the file's axes (z up); none when the block has no
  // origin of three numbers.
  std::optional<std::array<float, 3>> Origin() const;
  // The number N of a "model" key "*N" (a brush model of the level); -1 for anything else.
  int BrushModel() const;
};

// A box in the file's axes (z up).
struct FileBox {
  std::array<float, 3> min{}, max{};
  std::array<float, 3> Centre() const {
    return {(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2};
  }
};

class LevelEntities {
public:
  // Reads blocks of "key" "value" pairs between braces. Text outside braces, // comments and
  // a block left open at the end of the text are tolerated: what was read of it is kept.
  static std::vector<LevelEntity> Parse(const std::string& text);
  // The bounds of the entity's brush model among the models of the loaded `map`; none when it
  // has none.
  static std::optional<FileBox> BrushBounds(const LevelEntity& entity, const TBSP& map);
  // Where the entity is, in the file's axes: its origin, else the middle of its brush model.
  static std::optional<std::array<float, 3>> Place(const LevelEntity& entity, const TBSP& map);
};
