#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

// The shaders of a game's scripts (scripts/*.shader), as far as the textured view uses them.
// A shader is a name and a block of settings with one block per rendering stage:
//
//   textures/base/floor_grate
//   {
//     qer_editorimage textures/base/grate_editor.tga
//     surfaceparm trans
//     cull none
//     { map textures/base/grate.tga  alphaFunc GE128 }
//     { map $lightmap  blendFunc filter }
//   }
//
// Names and keywords are compared without regard to letter case. Text that is not understood is
// skipped; a damaged script yields the shaders that could be read before the damage.
class ShaderScripts {
public:
  // Blending of a shader whose first stage is its image and blends with what lies behind it.
  enum class Blend { OPAQUE, ADD, FILTER, ALPHA };

  struct Shader {
    std::string image;         // map of the first image stage; empty when there is none
    std::string editor_image;  // qer_editorimage; empty when not given
    bool sky = false;          // surfaceparm sky, or skyparms
    bool fog = false;          // surfaceparm fog, or fogparms
    bool nodraw = false;       // surfaceparm nodraw
    bool two_sided = false;    // cull none, disable or twosided
    bool alpha_test = false;   // alphaFunc on the first image stage
    Blend blend = Blend::OPAQUE;
    bool has_fog_colour = false;
    std::array<float, 3> fog_colour{};  // fogparms ( r g b ), each 0-1
    std::string script;                 // the name of the script that defines it
  };

  // Adds the shaders of one script, named `script`. A name defined again replaces the earlier
  // definition, so scripts added in the games' order let later ones override earlier ones.
  void Add(std::string_view text, const std::string& script = "");
  // The shader of this name (without regard to case and to an image extension), or none.
  const Shader* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(shaders.size()); }

  // A texture or shader name as compared: lower case, forward slashes, without ".tga" or ".jpg".
  static std::string Key(const std::string& name);

private:
  std::map<std::string, Shader> shaders;
};
