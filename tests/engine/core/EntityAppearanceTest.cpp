/*
 * Tests how an entity's appearance setters write into its brush: colour, alpha, shine, blend, fx,
 * auto fade, texture layers with frame clamping, and painting from another brush. Tests also cover
 * queries over the hierarchy and transforms: children by index and name, pre-order numbering of
 * all descendants, distances and matrix elements, delta angles, points, vectors and normals moved
 * between spaces, and bounding spheres. Entities come from the EntityTest fixture's Pivot helper.
 * World-space results are checked against numbers worked out by hand from the positions, rotations
 * and scales the tests set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/api/EntityFunctions.h"
#include "engine/core/TEntity.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TTexture.h"
#include "tests/engine/core/EntityTestSupport.h"

using EntityAppearance = EntityTest;
using EntityQueries = EntityTest;

namespace {

// Textures without images: the entity only stores and shares the references and reads the
// frame count.
TTexture texture_a, texture_b;
// The textures have static storage, so a no_frames value set in one test stays for any later test
// that uses them.
TTexture* const TEXTURE_A = &texture_a;
TTexture* const TEXTURE_B = &texture_b;

}  // namespace

TEST_F(EntityAppearance, ColourIsStoredOnAZeroToOneScale) {
  TPivot* e = Pivot();
  // Each channel is divided by 255: 255 gives 1, 128 gives about 0.502, 0 gives 0.
  e->EntityColor(255, 128, 0);
  EXPECT_EQ(e->brush->red, 1.0f);
  EXPECT_FLOAT_EQ(e->brush->green, 128.0f / 255.0f);
  EXPECT_EQ(e->brush->blue, 0.0f);
  e->EntityAlpha(0.5f);
  e->EntityShininess(0.25f);
  e->EntityBlend(BLEND_ADD);
  e->EntityFX(FX_FULL_BRIGHT | FX_NO_CULLING);
  EXPECT_EQ(e->brush->alpha, 0.5f);
  EXPECT_EQ(e->brush->shine, 0.25f);
  EXPECT_EQ(e->brush->blend, 3);
  // The two fx flags combined read back as the single value 17.
  EXPECT_EQ(e->brush->fx, 17);
  e->EntityAutoFade(10, 20);
  // EntityAutoFade turns the fade flag on besides storing the near and far distances.
  EXPECT_EQ(e->auto_fade, 1);
  EXPECT_EQ(e->fade_near, 10.0f);
  EXPECT_EQ(e->fade_far, 20.0f);
}

TEST_F(EntityAppearance, TextureLayersGrowTheLayerCountAndClampFrames) {
  TPivot* e = Pivot();
  texture_a.no_frames = 4;
  // Frame -2 clamps up to 0 and frame 9 clamps down to no_frames - 1 = 3. Using layer 0 makes the
  // layer count 1.
  e->EntityTexture(TEXTURE_A, -2, 0);
  EXPECT_EQ(e->brush->tex[0], TEXTURE_A);
  EXPECT_EQ(e->brush->tex_frame, 0);
  EXPECT_EQ(e->brush->no_texs, 1);
  e->EntityTexture(TEXTURE_A, 9, 0);
  EXPECT_EQ(e->brush->tex_frame, 3);
  e->EntityTexture(TEXTURE_A, 2, 0);
  EXPECT_EQ(e->brush->tex_frame, 2);
  // Writing layer 3 raises the count to 4, the highest layer plus one. Writing a lower layer
  // afterwards does not lower it.
  e->EntityTexture(TEXTURE_B, 0, 3);
  EXPECT_EQ(e->brush->no_texs, 4);
  e->EntityTexture(TEXTURE_A, 0, 1);
  EXPECT_EQ(e->brush->no_texs, 4);
  // Layers outside the brush's eight, or no texture, leave the brush alone.
  e->EntityTexture(TEXTURE_A, 0, 8);
  e->EntityTexture(TEXTURE_A, 0, -1);
  e->EntityTexture(nullptr, 0, 5);
  EXPECT_EQ(e->brush->no_texs, 4);
  EXPECT_EQ(e->brush->tex[5], nullptr);
}

TEST_F(EntityAppearance, PaintCopiesEverythingButTheFrame) {
  TPivot* e = Pivot();
  // Frame 1 is set before painting, to show that it survives the paint's frame of 2.
  e->brush->tex_frame = 1;
  TBrush paint;
  paint.no_texs = 2;
  paint.name = "stone";
  paint.red = 0.1f;
  paint.green = 0.2f;
  paint.blue = 0.3f;
  paint.alpha = 0.4f;
  paint.shine = 0.5f;
  paint.blend = BLEND_MULTIPLY;
  paint.fx = FX_FLAT_SHADED;
  paint.tex_frame = 2;
  paint.tex[1] = TEXTURE_B;
  e->PaintEntity(&paint);
  EXPECT_EQ(e->brush->no_texs, 2);
  EXPECT_EQ(e->brush->name, "stone");
  EXPECT_EQ(e->brush->blue, 0.3f);
  EXPECT_EQ(e->brush->alpha, 0.4f);
  EXPECT_EQ(e->brush->shine, 0.5f);
  EXPECT_EQ(e->brush->blend, 2);
  EXPECT_EQ(e->brush->fx, 4);
  EXPECT_EQ(e->brush->tex[1], TEXTURE_B);
  EXPECT_EQ(e->brush->tex_frame, 1);
  // The brushes compare as equal even though their tex_frame values differ, 1 against 2.
  EXPECT_EQ(TBrush::CompareBrushes(e->brush.get(), &paint), 1);
  // A null paint leaves the brush as it was.
  e->PaintEntity(nullptr);
  EXPECT_EQ(e->brush->blend, 2);
}

TEST_F(EntityAppearance, OrderOfAPlainEntityOnlyChangesTheField) {
  TPivot* a = Pivot();
  TPivot* b = Pivot();
  b->EntityOrder(5);
  EXPECT_EQ(b->order, 5);
  // World order stays a, b, the order of creation.
  EXPECT_EQ(World(), (std::vector<TEntity*>{a, b}));
}

TEST_F(EntityQueries, ChildrenByIndexAndByName) {
  TPivot* root = Pivot();
  TPivot* a = Pivot(root);
  TPivot* b = Pivot(root);
  TPivot* a1 = Pivot(a);
  a->NameEntity("A");
  b->NameEntity("X");
  a1->NameEntity("X");
  EXPECT_EQ(root->CountChildren(), 2);
  // GetChild counts from 1, so index 0, and any index above the child count, give null.
  EXPECT_EQ(root->GetChild(0), nullptr);
  EXPECT_EQ(root->GetChild(1), a);
  EXPECT_EQ(root->GetChild(2), b);
  EXPECT_EQ(root->GetChild(3), nullptr);
  // Depth-first, pre-order: the grandchild under the first child wins over the second child.
  EXPECT_EQ(root->FindChild("X"), a1);
  EXPECT_EQ(root->FindChild("x"), nullptr);
  EXPECT_EQ(root->FindChild("A"), a);

  // The second argument is added to the count of all descendants, a, b and a1: 10 + 3 = 13.
  EXPECT_EQ(TEntity::CountAllChildren(root, 0), 3);
  EXPECT_EQ(TEntity::CountAllChildren(root, 10), 13);
  const struct {
    int number;
    TEntity* expected;
  } cases[] = {{1, a}, {2, a1}, {3, b}, {4, nullptr}, {0, nullptr}};
  for (const auto& c : cases) {
    // The search counts through this reference, so it is reset to 0 for each case.
    int counter = 0;
    EXPECT_EQ(root->GetChildFromAll(c.number, counter, nullptr), c.expected) << c.number;
  }
  int counter = 0;
  EXPECT_EQ(root->GetChildFromAll(1, counter, a), a1);
}

TEST_F(EntityQueries, DistancesFromTheWorldMatrices) {
  TPivot* p = Pivot();
  p->PositionEntity(1, 0, 0, 0);
  TPivot* a = Pivot(p);
  a->PositionEntity(0, 0, 3, 0);
  TPivot* b = Pivot();
  b->PositionEntity(1, 4, 0, 0);
  // a sits at world (1, 0, 3) through its parent, and b at (1, 4, 0): sqrt(0 + 16 + 9) = 5.
  EXPECT_FLOAT_EQ(a->EntityDistance(b), 5.0f);
  EXPECT_FLOAT_EQ(a->EntityDistanceSquared(b), 25.0f);
  EXPECT_FLOAT_EQ(a->EntityDistanceSquared0(b), 25.0f);
  EXPECT_EQ(a->EntityDistance(nullptr), 0.0f);
  EXPECT_EQ(a->GetMatElement(3, 0), 1.0f);
  // Row 3 of the world matrix holds the translation, with z stored negated: 3 reads back as -3.
  // Row 4 lies outside the matrix and reads 0.
  EXPECT_EQ(a->GetMatElement(3, 2), -3.0f);
  EXPECT_EQ(a->GetMatElement(4, 0), 0.0f);
}

TEST_F(EntityQueries, DeltaYawIgnoresTheEntitysOwnRotation) {
  TPivot* e = Pivot();
  TPivot* target = Pivot();
  target->PositionEntity(0, 0, 5, 0);
  for (float yaw : {0.0f, 45.0f, 170.0f}) {
    e->RotateEntity(20, yaw, 0, 0);
    // The target lies on world +z from e, so both deltas stay 0 for every yaw tried and for e's
    // pitch of 20.
    EXPECT_EQ(e->DeltaYaw(target), 0.0f);
    EXPECT_EQ(e->DeltaPitch(target), 0.0f);
  }
}

TEST_F(EntityQueries, TransformPointsBetweenSpaces) {
  TPivot* e = Pivot();
  e->RotateEntity(0, 90, 0, 0);
  // Yaw 90 turns local +z to world -x.
  TEntity::TFormPoint(0, 0, 1, e, nullptr);
  EXPECT_NEAR(TEntity::TFormedX(), -1.0f, 1e-6f);
  EXPECT_NEAR(TEntity::TFormedY(), 0.0f, 1e-6f);
  EXPECT_NEAR(TEntity::TFormedZ(), 0.0f, 1e-6f);

  // With null for both spaces, the point comes back unchanged.
  TEntity::TFormPoint(3, -4, 5, nullptr, nullptr);
  EXPECT_EQ(TEntity::TFormedX(), 3.0f);
  EXPECT_EQ(TEntity::TFormedY(), -4.0f);
  EXPECT_EQ(TEntity::TFormedZ(), 5.0f);

  // A vector ignores the source's position; a point does not.
  e->PositionEntity(10, 20, 30, 0);
  TEntity::TFormVector(0, 0, 1, e, nullptr);
  EXPECT_NEAR(TEntity::TFormedX(), -1.0f, 1e-6f);
  EXPECT_NEAR(TEntity::TFormedY(), 0.0f, 1e-6f);
  EXPECT_NEAR(TEntity::TFormedZ(), 0.0f, 1e-6f);
  TEntity::TFormPoint(0, 0, 1, e, nullptr);
  // The turned axis gives -1 along x, and the position adds 10, giving 9. Along z it gives 0 + 30
  // = 30.
  EXPECT_NEAR(TEntity::TFormedX(), 9.0f, 1e-5f);
  EXPECT_NEAR(TEntity::TFormedZ(), 30.0f, 1e-5f);
}

TEST_F(EntityQueries, DestinationSpaceIsTheExactInverseOfTheLocalChain) {
  TPivot* root = Pivot();
  root->PositionEntity(5, -2, 7, 0);
  root->RotateEntity(10, 40, -20, 0);
  root->ScaleEntity(2, 3, 0.5f, 0);
  TPivot* dest = Pivot(root);
  dest->PositionEntity(1, 2, 3, 0);
  dest->RotateEntity(-30, -70, 15, 0);
  dest->ScaleEntity(1.5f, 1, 4, 0);
  TPivot* other = Pivot();
  other->PositionEntity(-3, 8, 1, 0);
  other->RotateEntity(0, 120, 30, 0);

  // There and back again.
  TEntity::TFormPoint(1, 2, 3, other, dest);
  TEntity::TFormPoint(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), dest, other);
  EXPECT_NEAR(TEntity::TFormedX(), 1.0f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedY(), 2.0f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedZ(), 3.0f, 1e-4f);

  // The world position of dest lands at its own origin.
  TEntity::TFormPoint(dest->EntityX(1), dest->EntityY(1), dest->EntityZ(1), nullptr, dest);
  EXPECT_NEAR(TEntity::TFormedX(), 0.0f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedY(), 0.0f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedZ(), 0.0f, 1e-4f);

  // Vectors also round-trip, through rotation and scale without position.
  TEntity::TFormVector(0.3f, -0.2f, 0.9f, other, dest);
  TEntity::TFormVector(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), dest, other);
  EXPECT_NEAR(TEntity::TFormedX(), 0.3f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedY(), -0.2f, 1e-4f);
  EXPECT_NEAR(TEntity::TFormedZ(), 0.9f, 1e-4f);
}

TEST_F(EntityQueries, NormalsComeBackWithUnitLength) {
  TPivot* e = Pivot();
  e->ScaleEntity(3, 3, 3, 0);
  // Scale 3 makes (0, 2, 0) length 6, and the result is then brought back to unit length.
  TEntity::TFormNormal(0, 2, 0, e, nullptr);
  EXPECT_NEAR(TEntity::TFormedY(), 1.0f, 1e-6f);
  // A vector without length stays zero instead of turning non-finite.
  TEntity::TFormNormal(0, 0, 0, e, nullptr);
  EXPECT_EQ(TEntity::TFormedX(), 0.0f);
  EXPECT_EQ(TEntity::TFormedY(), 0.0f);
  EXPECT_EQ(TEntity::TFormedZ(), 0.0f);
}

TEST_F(EntityQueries, BoundingSphereOfAPlainEntityIsItsPositionAndRadius) {
  TPivot* e = Pivot();
  e->PositionEntity(1, 2, 3, 0);
  e->MeshCullRadius(5);
  // The radius is stored negated, yet BoundingSphereNew reports it as 5.
  EXPECT_EQ(e->cull_radius, -5.0f);
  float x, y, z, r;
  e->BoundingSphereNew(x, y, z, r);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 3.0f);
  EXPECT_EQ(r, 5.0f);
}

TEST_F(EntityQueries, BoundingSphereOfAMeshIsItsBoundsCentreInTheWorld) {
  TPivot* parent = Pivot();
  parent->ScaleEntity(2, 2, 2, 0);
  TMesh* mesh = TMesh::CreateMesh(parent);
  mesh->PositionEntity(10, 0, 0, 0);
  mesh->RotateEntity(0, 90, 0, 0);
  mesh->ScaleEntity(1, 3, 1, 0);
  mesh->reset_bounds = 0;  // bounds as they stand: (0, 0, 0) to (2, 4, 6), centre (1, 2, 3)
  mesh->min_x = mesh->min_y = mesh->min_z = 0;
  mesh->max_x = 2;
  mesh->max_y = 4;
  mesh->max_z = 6;
  mesh->cull_radius = 1.5f;
  float x, y, z, r;
  mesh->BoundingSphereNew(x, y, z, r);
  // Centre (1, 2, 3) scaled (2, 6, 2), yawed 90 (local z to world -x, local x to world z), then
  // moved by (20, 0, 0).
  EXPECT_NEAR(x, 20 - 6, 1e-4f);
  EXPECT_NEAR(y, 12, 1e-4f);
  EXPECT_NEAR(z, 2, 1e-4f);
  // The radius is multiplied by the y scale of 6 (3 from the mesh times 2 from the parent), the
  // largest of the three world scales.
  EXPECT_FLOAT_EQ(r, 1.5f * 6);
}
