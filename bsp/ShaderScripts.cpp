#include "bsp/ShaderScripts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits script text into tokens as the games do: blanks separate tokens, "//" and "/* */"
// start comments, double quotes hold a token with blanks, and "{", "}", "(" and ")" stand alone.
// Each token records whether a line break came before it, since a setting ends with its line.
class Tokens {
public:
  explicit Tokens(std::string_view text) : text(text) {}

  // The next token, or false at the end of the text.
  bool Next(std::string& token, bool& new_line) {
    new_line = false;
    for (;;) {
      while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') {
        if (text[at] == '\n') new_line = true;
        ++at;
      }
      if (text.substr(at, 2) == "//") {
        at = std::min(text.find('\n', at), text.size());
      } else if (text.substr(at, 2) == "/*") {
        size_t end = text.find("*/", at + 2);
        size_t stop = end == std::string_view::npos ? text.size() : end + 2;
        if (text.substr(at, stop - at).find('\n') != std::string_view::npos) new_line = true;
        at = stop;
      } else {
        break;
      }
    }
    if (at >= text.size()) return false;
    if (text[at] == '"') {
      size_t end = text.find('"', at + 1);
      if (end == std::string_view::npos) end = text.size();
      token.assign(text.substr(at + 1, end - at - 1));
      at = std::min(end + 1, text.size());
      return true;
    }
    if (std::string_view("{}()").find(text[at]) != std::string_view::npos) {
      token.assign(1, text[at++]);
      return true;
    }
    size_t start = at;
    while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ' &&
           std::string_view("{}()\"").find(text[at]) == std::string_view::npos) {
      ++at;
    }
    token.assign(text.substr(start, at - start));
    return true;
  }

private:
  std::string_view text;
  size_t at = 0;
};

// One setting: a keyword and the values on its line.
struct Setting {
  std::string keyword;  // lower case
  std::vector<std::string> values;
};

// A number of a script, read from the start of its text as the games read it. Text that is no
// number reads as 0, and so does a number that is not finite ("nan", "inf", "1e999"): nothing
// drawn from a script has a use for one.
float Number(const std::string& text) {
  const float value = std::strtof(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0f;
}

bool IsImageMap(const std::string& name) {
  return !name.empty() && name[0] != '$' && name[0] != '*';
}

ShaderScripts::Blend BlendOf(const std::vector<std::string>& values) {
  if (values.empty()) return ShaderScripts::Blend::OPAQUE;
  const std::string first = Lowercase(values[0]);
  if (first == "add") return ShaderScripts::Blend::ADD;
  if (first == "filter") return ShaderScripts::Blend::FILTER;
  if (first == "blend") return ShaderScripts::Blend::ALPHA;
  if (values.size() < 2) return ShaderScripts::Blend::OPAQUE;
  const std::string second = Lowercase(values[1]);
  if (first == "gl_one" && second == "gl_one") return ShaderScripts::Blend::ADD;
  if (first == "gl_one" && second == "gl_zero") return ShaderScripts::Blend::OPAQUE;
  if ((first == "gl_dst_color" && second == "gl_zero") || (first == "gl_zero" && second == "gl_src_color")) {
    return ShaderScripts::Blend::FILTER;
  }
  if (first == "gl_src_alpha" && second == "gl_one_minus_src_alpha") return ShaderScripts::Blend::ALPHA;
  return ShaderScripts::Blend::ADD;  // other factors add light more often than not
}

// Reads settings up to the "}" that closes the current block; a "{" inside opens a stage block
// that `stage` handles. Returns false when the text ends first.
template <typename OnSetting, typename OnStage>
bool ReadBlock(Tokens& tokens, OnSetting on_setting, OnStage on_stage) {
  std::string token;
  bool new_line = false;
  Setting setting;
  bool pending = false;
  auto flush = [&] {
    if (pending) on_setting(setting);
    pending = false;
  };
  while (tokens.Next(token, new_line)) {
    if (token == "}") {
      flush();
      return true;
    }
    if (token == "{") {
      flush();
      if (!on_stage(tokens)) return false;
      continue;
    }
    if (new_line || !pending) {
      flush();
      setting = {Lowercase(token), {}};
      pending = true;
    } else if (token != "(" && token != ")") {
      setting.values.push_back(token);
    }
  }
  return false;
}

// Skips the rest of a block whose "{" has been read, nested blocks and all.
bool SkipBlock(Tokens& tokens) {
  std::string token;
  bool new_line = false;
  int depth = 1;
  while (tokens.Next(token, new_line)) {
    if (token == "{") ++depth;
    if (token == "}" && --depth == 0) return true;
  }
  return false;
}

struct StageState {
  int stages = 0;
  bool image_found = false;
};

void ApplyStageSetting(ShaderScripts::Shader& shader, StageState& state, const Setting& setting,
                       bool& this_stage_is_image) {
  const auto& values = setting.values;
  if (setting.keyword == "map" || setting.keyword == "clampmap") {
    if (!values.empty() && IsImageMap(values[0]) && !state.image_found) {
      shader.image = values[0];
      this_stage_is_image = true;
    }
  } else if (setting.keyword == "animmap") {
    // animMap FREQUENCY FRAME1 FRAME2 ...: the first frame stands for the animation.
    if (values.size() >= 2 && IsImageMap(values[1]) && !state.image_found) {
      shader.image = values[1];
      this_stage_is_image = true;
    }
  }
}

ShaderScripts::Shader ReadShader(Tokens& tokens, bool& complete) {
  ShaderScripts::Shader shader;
  StageState state;
  auto on_setting = [&](const Setting& setting) {
    const auto& values = setting.values;
    const std::string first = values.empty() ? std::string() : Lowercase(values[0]);
    if (setting.keyword == "qer_editorimage" && !values.empty()) {
      shader.editor_image = values[0];
    } else if (setting.keyword == "surfaceparm") {
      if (first == "sky") shader.sky = true;
      if (first == "fog") shader.fog = true;
      if (first == "nodraw") shader.nodraw = true;
    } else if (setting.keyword == "skyparms") {
      shader.sky = true;
    } else if (setting.keyword == "fogparms") {
      shader.fog = true;
      if (values.size() >= 3) {
        shader.has_fog_colour = true;
        for (size_t c = 0; c < 3; ++c) {
          shader.fog_colour[c] = std::clamp(Number(values[c]), 0.0f, 1.0f);
        }
      }
    } else if (setting.keyword == "cull") {
      shader.two_sided = first == "none" || first == "disable" || first == "twosided";
    }
  };
  auto on_stage = [&](Tokens& stage_tokens) {
    bool is_image = false;
    ShaderScripts::Blend blend = ShaderScripts::Blend::OPAQUE;
    bool alpha_test = false;
    bool closed = ReadBlock(
        stage_tokens,
        [&](const Setting& setting) {
          ApplyStageSetting(shader, state, setting, is_image);
          if (setting.keyword == "blendfunc") blend = BlendOf(setting.values);
          if (setting.keyword == "alphafunc") alpha_test = true;
        },
        // Stages do not nest; a stray block is skipped whole.
        SkipBlock);
    if (is_image) {
      state.image_found = true;
      shader.alpha_test = alpha_test;
      // Blending counts only for an image drawn first; after a lightmap stage it is the usual
      // way of laying the lightmap over the image.
      shader.blend = state.stages == 0 ? blend : ShaderScripts::Blend::OPAQUE;
    }
    ++state.stages;
    return closed;
  };
  complete = ReadBlock(tokens, on_setting, on_stage);
  return shader;
}

}  // namespace

std::string ShaderScripts::Key(const std::string& name) {
  std::string key = Lowercase(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  if (key.ends_with(".tga") || key.ends_with(".jpg")) key.resize(key.size() - 4);
  return key;
}

void ShaderScripts::Add(std::string_view text, const std::string& script) {
  Tokens tokens(text);
  std::string token, name;
  bool new_line = false;
  // A shader is the last token before a "{" at the outermost level.
  while (tokens.Next(token, new_line)) {
    if (token == "{") {
      if (name.empty()) {
        if (!SkipBlock(tokens)) return;
        continue;
      }
      bool complete = false;
      Shader shader = ReadShader(tokens, complete);
      if (!complete) return;
      shader.script = script;
      shaders.insert_or_assign(Key(name), std::move(shader));
      name.clear();
    } else {
      name = token == "}" ? std::string() : token;
    }
  }
}

const ShaderScripts::Shader* ShaderScripts::Find(const std::string& name) const {
  auto found = shaders.find(Key(name));
  return found == shaders.end() ? nullptr : &found->second;
}
