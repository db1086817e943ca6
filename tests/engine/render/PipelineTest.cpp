#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/geometry/TTexture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

struct Listed {
  int order;
  float alpha_order;
};

}  // namespace

class PipelineTest : public RenderTest {
protected:
  // Adds meshes of the given order and distance key in turn; returns the list as indices of
  // `entries`.
  std::vector<int> DrawOrder(const std::vector<Listed>& entries) {
    std::vector<TMesh*> meshes;
    LinkedList<TMesh> list;
    for (const Listed& entry : entries) {
      TMesh* mesh = CreateMesh(nullptr);
      mesh->order = entry.order;
      mesh->alpha_order = entry.alpha_order;
      TGlobal::RenderListAdd(mesh, list);
      meshes.push_back(mesh);
    }
    std::vector<int> indices;
    for (TMesh* mesh : list) {
      indices.push_back(static_cast<int>(std::find(meshes.begin(), meshes.end(), mesh) - meshes.begin()));
    }
    return indices;
  }
};

TEST_F(PipelineTest, RenderListOrdersByOrderThenOpaqueThenFarthestTransparent) {
  struct Case {
    std::vector<Listed> added;
    std::vector<int> drawn;
  };
  const std::vector<Case> cases{
      {{{2, 0}, {0, 0}, {-1, 0}, {1, 0}}, {0, 3, 1, 2}},
      // Equal positive orders: the newcomer first; equal negative ones: the newcomer last.
      {{{1, 0}, {1, 0}, {-2, 0}, {-1, 0}, {-1, 0}}, {1, 0, 3, 4, 2}},
      // Opaque meshes of order 0: the most recent first.
      {{{0, 0}, {0, 0}, {0, 0}}, {2, 1, 0}},
      // Transparent ones after every opaque mesh, farthest first, before negative orders.
      {{{-1, 0}, {0, 100}, {0, 0}, {0, 400}, {0, 0}}, {4, 2, 3, 1, 0}},
      // Equal distances: the first added is drawn first.
      {{{0, 100}, {0, 100}, {0, 0}}, {2, 0, 1}},
      // A transparent mesh of order 0 passes transparent meshes of positive order that are
      // nearer than itself when no opaque mesh of order 0 stands between them.
      {{{3, 50}, {0, 200}}, {1, 0}},
      {{{3, 500}, {0, 200}}, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawOrder(c.added), c.drawn);
    TearDown();
  }
}

TEST_F(PipelineTest, AutoFadeFollowsTheDistance) {
  TCamera* camera = CreateCamera(nullptr);
  TMesh* mesh = CreateMesh(nullptr);
  EntityAutoFade(mesh, 10, 20);
  struct Case {
    float distance, fade;
  };
  for (const Case& c : {Case{15, 0.5f}, Case{5, 0}, Case{25, 1}, Case{10, 1}, Case{20, 1}}) {
    PositionEntity(mesh, 0, 0, c.distance, 0);
    TGlobal::AutoFade(camera, mesh);
    EXPECT_FLOAT_EQ(mesh->fade_alpha, c.fade) << c.distance;
  }
}

TEST_F(PipelineTest, TransparencyCarriesOnToLaterSurfaces) {
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* first = CreateSurface(mesh, nullptr);
  TSurface* second = CreateSurface(mesh, nullptr);
  TTexture alpha_texture;
  alpha_texture.flags = TEXTURE_COLOUR | TEXTURE_ALPHA;

  struct Case {
    const char* what;
    void (*paint)(TMesh*, TSurface*, TSurface*, TTexture*);
    int result, first_enabled, second_enabled;
  };
  const Case cases[] = {
      {"opaque", [](TMesh*, TSurface*, TSurface*, TTexture*) {}, 0, 0, 0},
      {"first surface half alpha",
       [](TMesh*, TSurface* a, TSurface*, TTexture*) { a->brush->alpha = 0.5f; }, 1, 1, 1},
      {"second surface half alpha",
       [](TMesh*, TSurface*, TSurface* b, TTexture*) { b->brush->alpha = 0.5f; }, 1, 0, 1},
      {"second surface adds",
       [](TMesh*, TSurface*, TSurface* b, TTexture*) { b->brush->blend = BLEND_ADD; }, 1,
       0, 1},
      {"second surface alpha-blends only",
       [](TMesh*, TSurface*, TSurface* b, TTexture*) { b->brush->blend = BLEND_ALPHA; },
       0, 0, 0},
      {"entity multiplies",
       [](TMesh* m, TSurface*, TSurface*, TTexture*) { m->brush->blend = BLEND_MULTIPLY; },
       1, 1, 1},
      {"entity forces alpha",
       [](TMesh* m, TSurface*, TSurface*, TTexture*) { m->brush->fx = FX_FORCE_ALPHA; }, 1,
       1, 1},
      {"entity alpha texture",
       [](TMesh* m, TSurface*, TSurface*, TTexture* t) { m->brush->tex[0] = t; }, 1, 1, 1},
      {"second surface alpha texture in layer 2 only",
       [](TMesh*, TSurface*, TSurface* b, TTexture* t) { b->brush->tex[1] = t; }, 0, 0, 0},
      {"fading", [](TMesh* m, TSurface*, TSurface*, TTexture*) { m->fade_alpha = 0.3f; }, 1, 1,
       1},
  };
  for (const Case& c : cases) {
    mesh->brush = std::make_unique<TBrush>();
    first->brush = std::make_unique<TBrush>();
    second->brush = std::make_unique<TBrush>();
    mesh->fade_alpha = 0.0f;
    c.paint(mesh, first, second, &alpha_texture);
    EXPECT_EQ(mesh->Alpha(), c.result) << c.what;
    EXPECT_EQ(first->alpha_enable, c.first_enabled) << c.what;
    EXPECT_EQ(second->alpha_enable, c.second_enabled) << c.what;
  }
}

// Which meshes a render lists shows in their distance key: a transparent mesh that is listed
// gets its squared distance, one that is not keeps the marker.
TEST_F(PipelineTest, RenderListsVisibleMeshesInView) {
  constexpr float NOT_LISTED = -1.0f;
  TCamera* camera = CreateCamera(nullptr);
  CameraRange(camera, 1, 100);
  auto transparent_mesh = [](float x, float z) {
    TMesh* mesh = CreateMesh(nullptr);
    TSurface* surface = CreateSurface(mesh, nullptr);
    AddVertex(surface, -1, -1, 0, 0, 0, 0);
    AddVertex(surface, 1, 1, 0, 0, 0, 0);
    PositionEntity(mesh, x, 0, z, 0);
    EntityAlpha(mesh, 0.5f);
    mesh->alpha_order = NOT_LISTED;
    return mesh;
  };
  TMesh* ahead = transparent_mesh(0, 10);
  TMesh* behind = transparent_mesh(0, -10);
  TMesh* hidden = transparent_mesh(0, 20);
  HideEntity(hidden);
  TMesh* invisible = transparent_mesh(0, 30);
  EntityAlpha(invisible, 0);
  TMesh* faint = transparent_mesh(0, 40);
  EntityAlpha(faint, 0.01f);
  TMesh* full_bright_behind = transparent_mesh(0, -20);
  EntityFX(full_bright_behind, FX_FULL_BRIGHT);
  // Reaches less than one unit past the near plane.
  TMesh* grazing = transparent_mesh(0, 0.2f);

  RenderWorld();
  EXPECT_FLOAT_EQ(ahead->alpha_order, 100.0f);
  EXPECT_FLOAT_EQ(faint->alpha_order, 1600.0f);
  EXPECT_FLOAT_EQ(full_bright_behind->alpha_order, 400.0f);
  for (TMesh* skipped : {behind, hidden, invisible, grazing}) {
    EXPECT_EQ(skipped->alpha_order, NOT_LISTED);
  }
}
