/*
 * Tests TBrush through the API calls and its static CompareBrushes and Copy. It checks colour
 * scaling from 0–255 to 0–1, what the setters store, and how BrushTexture clamps frames and grows
 * the layer count. It also checks that a null brush, surface or mesh returns 0 or nullptr.
 * CompareBrushes ignores name and tex_frame but treats colour, alpha, shine, blend, fx, layer
 * count and each texture pointer as part of a brush's look. Copy and the entity and surface brush
 * getters are checked to give copies that can change without touching their source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/tarvik.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"

namespace {

// Stands in for textures, which the comparison only tells apart by identity.
TTexture* FakeTexture(int n) { return reinterpret_cast<TTexture*>(static_cast<uintptr_t>(n) * 64); }

TEST(Brush, DefaultsAndColourScale) {
  // Each channel is divided by 255: 255 gives 1.0, 128 gives 128/255 ≈ 0.50196, and 0 gives 0.
  const std::unique_ptr<TBrush> brush(CreateBrush(255, 128, 0));
  EXPECT_FLOAT_EQ(brush->red, 1.0f);
  EXPECT_NEAR(brush->green, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(brush->blue, 0.0f);
  EXPECT_FLOAT_EQ(brush->alpha, 1.0f);
  EXPECT_EQ(brush->no_texs, 0);
  EXPECT_EQ(brush->blend, 0);
  EXPECT_EQ(brush->fx, 0);
  for (TTexture* layer : brush->tex) EXPECT_EQ(layer, nullptr);
}

TEST(Brush, SettersStoreTheirValues) {
  const std::unique_ptr<TBrush> brush(CreateBrush(0, 0, 0));
  EXPECT_EQ(BrushAlpha(brush.get(), 0.5f), 0);
  EXPECT_EQ(BrushShininess(brush.get(), 0.25f), 0);
  EXPECT_EQ(BrushBlend(brush.get(), BLEND_ADD), 0);
  EXPECT_EQ(BrushFX(brush.get(), FX_FULL_BRIGHT | FX_NO_FOG), 0);
  EXPECT_FLOAT_EQ(brush->alpha, 0.5f);
  EXPECT_FLOAT_EQ(brush->shine, 0.25f);
  // Blend holds the BLEND_ADD value as given, and fx holds the OR of the two flags.
  EXPECT_EQ(brush->blend, 3);
  EXPECT_EQ(brush->fx, 9);
}

TEST(Brush, TextureLayersGrowTheLayerCountAndClampTheFrame) {
  const std::unique_ptr<TBrush> brush(CreateBrush(255, 255, 255));
  TTexture four_frames;
  four_frames.no_frames = 4;
  struct Case {
    int frame, index, stored_frame, layers;
  };
  // Frame -3 is clamped to 0 and 10 to no_frames - 1 = 3. Index 5 raises no_texs to 6, and the
  // later index 2 leaves it at 6. tex_frame is one field that every call overwrites.
  for (const Case c : {Case{-3, 0, 0, 1}, Case{10, 0, 3, 1}, Case{2, 5, 2, 6}, Case{1, 2, 1, 6}}) {
    EXPECT_EQ(BrushTexture(brush.get(), &four_frames, c.frame, c.index), 0);
    EXPECT_EQ(brush->tex[c.index], &four_frames);
    EXPECT_EQ(brush->tex_frame, c.stored_frame) << "frame " << c.frame;
    EXPECT_EQ(brush->no_texs, c.layers) << "layer " << c.index;
  }
  // A layer outside the eight, or no texture, changes nothing.
  BrushTexture(brush.get(), &four_frames, 0, 8);
  BrushTexture(brush.get(), &four_frames, 0, -1);
  BrushTexture(brush.get(), nullptr, 0, 7);
  EXPECT_EQ(brush->no_texs, 6);
  EXPECT_EQ(brush->tex[7], nullptr);
  EXPECT_EQ(brush->tex_frame, 1);
}

// Every call given no brush returns 0 or nullptr instead of failing.
TEST(Brush, NoBrushIsIgnored) {
  EXPECT_EQ(BrushColor(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(BrushFX(nullptr, FX_FULL_BRIGHT), 0);
  EXPECT_EQ(FreeBrush(nullptr), 0);
  EXPECT_EQ(GetSurfaceBrush(nullptr), nullptr);
  EXPECT_EQ(BrushTexture(nullptr, nullptr, 0, 0), 0);
}

// Two default brushes compare equal, as do two nulls; a brush and a null do not.
TEST(CompareBrushes, NoneAndNew) {
  TBrush a, b;
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), 1);
  EXPECT_EQ(TBrush::CompareBrushes(&a, nullptr), 0);
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, &b), 0);
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, nullptr), 1);
}

// Each case changes one field of the second of two equal brushes.
struct BrushChange {
  const char* field;
  // Edits only the second brush of the pair.
  void (*apply)(TBrush&);
  // The result CompareBrushes must give: 1 for equal, 0 for different.
  int equal;
};

class CompareBrushesChange : public ::testing::TestWithParam<BrushChange> {};

// Both brushes start with a texture on layer 0 and one layer. Both argument orders are checked, so
// the comparison must be symmetric.
TEST_P(CompareBrushesChange, DecidesByLookOnly) {
  TBrush a, b;
  a.tex[0] = b.tex[0] = FakeTexture(1);
  a.no_texs = b.no_texs = 1;
  GetParam().apply(b);
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), GetParam().equal);
  EXPECT_EQ(TBrush::CompareBrushes(&b, &a), GetParam().equal);
}

// A red of 0.999999f against 1.0 counts as different, so colours are compared exactly. Layer 7
// counts even though no_texs is 1, so all eight layers are compared.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompareBrushesChange,
    ::testing::Values(BrushChange{"name", [](TBrush& b) { b.name = "other"; }, 1},
                      BrushChange{"tex_frame", [](TBrush& b) { b.tex_frame = 2; }, 1},
                      BrushChange{"no_texs", [](TBrush& b) { b.no_texs = 2; }, 0},
                      BrushChange{"red", [](TBrush& b) { b.red = 0.999999f; }, 0},
                      BrushChange{"green", [](TBrush& b) { b.green = 0.0f; }, 0},
                      BrushChange{"blue", [](TBrush& b) { b.blue = 0.0f; }, 0},
                      BrushChange{"alpha", [](TBrush& b) { b.alpha = 0.5f; }, 0},
                      BrushChange{"shine", [](TBrush& b) { b.shine = 0.1f; }, 0},
                      BrushChange{"blend", [](TBrush& b) { b.blend = BLEND_ALPHA; }, 0},
                      BrushChange{"fx", [](TBrush& b) { b.fx = FX_FORCE_ALPHA; }, 0},
                      BrushChange{"other_texture", [](TBrush& b) { b.tex[0] = FakeTexture(2); }, 0},
                      BrushChange{"layer_only_here", [](TBrush& b) { b.tex[7] = FakeTexture(1); }, 0},
                      BrushChange{"layer_missing", [](TBrush& b) { b.tex[0] = nullptr; }, 0}),
    [](const ::testing::TestParamInfo<BrushChange>& info) { return std::string(info.param.field); });

TEST(Brush, CopySharesTexturesButNotFields) {
  TBrush source;
  source.name = "stone";
  source.BrushColor(10, 20, 30);
  source.tex_frame = 3;
  source.tex[2] = FakeTexture(5);
  source.no_texs = 3;
  const std::unique_ptr<TBrush> copy(source.Copy());
  EXPECT_EQ(copy->name, "stone");
  EXPECT_EQ(copy->tex_frame, 3);
  EXPECT_EQ(copy->tex[2], FakeTexture(5));
  EXPECT_EQ(TBrush::CompareBrushes(&source, copy.get()), 1);
  // Recolouring the copy leaves the source at 10/255, so colour fields are not shared.
  copy->BrushColor(0, 0, 0);
  EXPECT_FLOAT_EQ(source.red, 10.0f / 255.0f);
}

TEST(Brush, EntityBrushCopyIsIndependent) {
  TMesh* mesh = CreateMesh(nullptr);
  mesh->EntityColor(0, 255, 0);
  // The returned brush is a new one that the caller frees with FreeBrush; a null mesh gives
  // nullptr.
  TBrush* copy = GetEntityBrush(mesh);
  ASSERT_NE(copy, mesh->brush.get());
  EXPECT_FLOAT_EQ(copy->green, 1.0f);
  BrushColor(copy, 0, 0, 0);
  EXPECT_FLOAT_EQ(mesh->brush->green, 1.0f);
  FreeBrush(copy);
  mesh->FreeEntity();
  EXPECT_EQ(GetEntityBrush(nullptr), nullptr);
}

TEST(Brush, SurfaceBrushCopyIsIndependent) {
  TSurface surface;
  surface.brush->BrushAlpha(0.5f);
  TBrush* copy = GetSurfaceBrush(&surface);
  // The surface's own brush must not be handed out, or the edit below would change the surface.
  ASSERT_NE(copy, surface.brush.get());
  EXPECT_FLOAT_EQ(copy->alpha, 0.5f);
  BrushAlpha(copy, 0.25f);
  EXPECT_FLOAT_EQ(surface.brush->alpha, 0.5f);
  FreeBrush(copy);
}

TEST(Brush, PaintSurfaceCopiesValues) {
  TSurface surface;
  TBrush* paint = CreateBrush(0, 255, 0);
  paint->tex_frame = 1;
  paint->tex[0] = FakeTexture(3);
  EXPECT_EQ(PaintSurface(&surface, paint), 0);
  // The brush is freed before the checks, so the surface must hold its own copy of the values.
  FreeBrush(paint);
  EXPECT_FLOAT_EQ(surface.brush->red, 0.0f);
  EXPECT_FLOAT_EQ(surface.brush->green, 1.0f);
  EXPECT_EQ(surface.brush->tex_frame, 1);
  EXPECT_EQ(surface.brush->tex[0], FakeTexture(3));
}

}  // namespace
