#include "bsp/ShaderScripts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

// Written as the games' scripts are: comments of both kinds, settings in any letter case, stages
// of lightmap and image in either order, and values in parentheses.
constexpr const char* SCRIPT = R"(
// a comment with a { brace
textures/base/Floor_Grate
{
  qer_editorimage textures/base/grate_editor.tga
  surfaceparm trans   /* a comment
                         over two lines */
  cull none
  {
    map $lightmap
  }
  {
    Map textures/base/grate.tga
    blendFunc filter
    alphaFunc GE128
  }
}

textures/base/glow
{
  {
    clampmap textures/base/glow.jpg
    blendfunc GL_ONE GL_ONE
  }
  {
    map textures/base/second.tga
  }
}

textures/base/flame
{
  {
    animMap 10 textures/base/flame1.tga textures/base/flame2.tga
    blendFunc blend
  }
}

textures/skies/night
{
  qer_editorimage textures/skies/night_editor.jpg
  skyparms env/night 512 -
}

textures/fog/murk
{
  surfaceparm fog
  fogparms ( 0.5 1.5 -1 ) 512
}

textures/common/caulk
{
  surfaceparm nodraw
}

textures/effects/white
{
  { map $whiteimage rgbGen vertex }
}
)";

TEST(ShaderScripts, ReadsWhatTheTexturedViewUses) {
  ShaderScripts scripts;
  scripts.Add(SCRIPT);
  EXPECT_EQ(scripts.Count(), 7);

  const auto* grate = scripts.Find("TEXTURES/BASE/floor_grate.tga");
  ASSERT_TRUE(grate);
  EXPECT_EQ(grate->image, "textures/base/grate.tga");
  EXPECT_EQ(grate->editor_image, "textures/base/grate_editor.tga");
  EXPECT_TRUE(grate->two_sided);
  EXPECT_TRUE(grate->alpha_test);
  // Filtering the image over a lightmap drawn first is the usual opaque surface.
  EXPECT_EQ(grate->blend, ShaderScripts::Blend::OPAQUE);
  EXPECT_FALSE(grate->sky || grate->fog || grate->nodraw);

  const auto* glow = scripts.Find("textures/base/glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->image, "textures/base/glow.jpg");  // the first image stage, not the second
  EXPECT_EQ(glow->blend, ShaderScripts::Blend::ADD);
  EXPECT_FALSE(glow->two_sided);

  const auto* flame = scripts.Find("textures/base/flame");
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->image, "textures/base/flame1.tga");
  EXPECT_EQ(flame->blend, ShaderScripts::Blend::ALPHA);

  const auto* night = scripts.Find("textures/skies/night");
  ASSERT_TRUE(night);
  EXPECT_TRUE(night->sky);
  EXPECT_EQ(night->image, "");
  EXPECT_EQ(night->editor_image, "textures/skies/night_editor.jpg");

  const auto* murk = scripts.Find("textures/fog/murk");
  ASSERT_TRUE(murk);
  EXPECT_TRUE(murk->fog);
  ASSERT_TRUE(murk->has_fog_colour);
  EXPECT_EQ(murk->fog_colour, (std::array<float, 3>{0.5f, 1.0f, 0.0f}));  // kept within 0-1

  EXPECT_TRUE(scripts.Find("textures/common/caulk")->nodraw);
  EXPECT_EQ(scripts.Find("textures/effects/white")->image, "");
  EXPECT_EQ(scripts.Find("textures/base/missing"), nullptr);
}

TEST(ShaderScripts, ALaterDefinitionReplacesAnEarlierOne) {
  ShaderScripts scripts;
  scripts.Add("textures/a/wall { { map textures/a/old.tga } }");
  scripts.Add("Textures/A/Wall\n{\n{\nmap textures/a/new.tga\n}\n}\n");
  EXPECT_EQ(scripts.Count(), 1);
  EXPECT_EQ(scripts.Find("textures/a/wall")->image, "textures/a/new.tga");
}

// Damaged scripts keep the shaders read before the damage and never read past the text.
TEST(ShaderScripts, DamagedScriptsKeepWhatCameBefore) {
  const struct {
    const char* text;
    int shaders;
  } cases[] = {
      {"textures/a/one { { map a.tga } }\ntextures/a/two { { map b.tga }", 1},  // the file ends in a stage
      {"textures/a/one { { map a.tga } }\n{ stray block { nested } }\ntextures/a/two { }", 2},
      {"} } textures/a/one { \"quoted value", 0},
      {"textures/a/one { qer_editorimage \"unterminated", 0},
      {"/* never closed", 0},
      {"", 0},
      {"{", 0},
      {"textures/a/one { fogparms ( 1 2", 0},
  };
  for (const auto& c : cases) {
    ShaderScripts scripts;
    scripts.Add(c.text);
    EXPECT_EQ(scripts.Count(), c.shaders) << c.text;
  }
}

// A number that is not finite reads as text that is no number: 0. Out-of-range colours are kept
// within 0-1 only after that, so nothing not finite reaches what is drawn.
TEST(ShaderScripts, NumbersThatAreNotFiniteReadAsZero) {
  const struct {
    const char* values;
    std::array<float, 3> colour;
  } cases[] = {
      {"( nan 0.25 1 )", {0.0f, 0.25f, 1.0f}},
      {"( -NaN inf -inf )", {0.0f, 0.0f, 0.0f}},
      {"( 1e999 -1e39 infinity )", {0.0f, 0.0f, 0.0f}},
      {"( grey 0.5 2 )", {0.0f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    ShaderScripts scripts;
    scripts.Add(std::string("textures/fog/murk { fogparms ") + c.values + " 512 }");
    const auto* murk = scripts.Find("textures/fog/murk");
    ASSERT_TRUE(murk) << c.values;
    ASSERT_TRUE(murk->has_fog_colour) << c.values;
    EXPECT_EQ(murk->fog_colour, c.colour) << c.values;
  }
}
