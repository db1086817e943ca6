/*
 * Matches texture names against word lists. It counts the exclusion words that occur in a name,
 * and picks a class colour from an ordered rule table, falling back to grey when no word matches.
 */
#include "bsp/MapTextureRules.h"

namespace {

struct ClassRule {
  const char* word;
  MapTextureRules::Color color;
};

constexpr MapTextureRules::Color EARTH{128, 96, 64};
constexpr MapTextureRules::Color WATER{0, 64, 128};

// Tested in this order; a later match replaces an earlier one.
constexpr ClassRule CLASS_RULES[] = {
    {"terrain", EARTH}, {"sand", EARTH}, {"cliff", EARTH}, {"moss", EARTH},
    {"water", WATER},   {"river", WATER}, {"sea", WATER},  {"ice", WATER},
    {"tree", {64, 128, 64}},
    {"roof", {128, 0, 0}},
    {"road", {0, 0, 0}},
};

}  // namespace

int MapTextureRules::ExclusionCount(const std::string& name, const std::vector<std::string>& words) {
  int count = 0;
  for (const auto& word : words) {
    // Each listed word counts once, however often it occurs in the name.
    if (name.find(word) != std::string::npos) ++count;
  }
  return count;
}

MapTextureRules::Color MapTextureRules::ClassColor(const std::string& name) {
  Color color{128, 128, 128};
  for (const auto& rule : CLASS_RULES) {
    // "sandy_river" matches "sand" and then "river", so it ends up with the water colour.
    if (name.find(rule.word) != std::string::npos) color = rule.color;
  }
  return color;
}
