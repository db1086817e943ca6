#pragma once

#include <string>
#include <vector>

// What a face's texture name decides: whether the face is left out of the map meshes, and
// the material class colour it gets. Words match as case-sensitive substrings anywhere.
class MapTextureRules {
public:
  struct Color {
    int r, g, b;
    bool operator==(const Color&) const = default;
  };

  // How many of the exclusion words occur in the name; the face is excluded when any does.
  static int ExclusionCount(const std::string& name, const std::vector<std::string>& words);
  // The class colour of the name: the colour of the last class word that occurs in it.
  static Color ClassColor(const std::string& name);
};
