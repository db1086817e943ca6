#pragma once

#include <string>

class TBSP;
class TMesh;

// The map coloured by texture name: the triangles of the class-colour map mesh, each face in a
// colour of its own texture name, lit like the class colours. The same name gives the same
// colour in every level and every run, so the rooms and materials of any level of the family
// can be told apart.
class TextureNameMesh {
public:
  struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
  };

  // A bright, saturated colour chosen by a hash of the name.
  static Rgb ColourOf(const std::string& name);
  // A new hidden mesh placed like the map's class-colour mesh with its geometry and the
  // texture-name colours; triangles whose face is not known are grey.
  static TMesh* Build(const TBSP& map);
};
