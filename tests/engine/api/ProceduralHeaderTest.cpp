#include <gtest/gtest.h>

// The one engine header a program needs: every class that its functions hand out is complete.
#include "engine/api/tarvik.h"
#include "tests/support/GLTest.h"

using ProceduralHeader = GLTest;

TEST_F(ProceduralHeader, BringsEveryClassACallerTouches) {
  TTexture* texture = CreateTexture(32, 16, TTexture::COLOUR | TTexture::CLAMP_U, 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 32);
  EXPECT_EQ(texture->flags & TTexture::CLAMP_U, TTexture::CLAMP_U);

  TSprite* sprite = CreateSprite(nullptr);
  EXPECT_EQ(sprite->view_mode, 1);
  EXPECT_EQ(sprite->col_tree->reset_col_tree, 1);
  TBatchSprite* member = CreateBatchSprite(nullptr);
  TBatchSpriteMesh* batch = BatchSpriteEntity(member);
  EXPECT_EQ(batch->num_sprites, 1);
  EXPECT_EQ(TBatchSprite::batch_count, 1);

  FreeEntity(member);
  FreeEntity(batch);
  FreeEntity(sprite);
  TBatchSprite::batch_count = 0;
  FreeTexture(texture);
  delete texture;
}
