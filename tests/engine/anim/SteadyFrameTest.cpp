// A steady frame of an animated model allocates nothing: whatever posing and skinning need is
// kept between frames. The allocations are counted by replacing the global allocation functions
// of this test program; only the difference across the frames is read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/anim/AnimTestSupport.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class SteadyFrameTest : public AnimTest {
protected:
  // Allocations made by `frames` calls of `frame`.
  template <typename Frame>
  static long AllocationsOf(int frames, Frame frame) {
    const long before = allocations;
    for (int i = 0; i < frames; ++i) frame(i);
    return allocations - before;
  }
};

TEST_F(SteadyFrameTest, PlayingBlendingAndPosingAllocateNothing) {
  // Every vertex weighted to four bones, and a pivot held by the last bone.
  TMesh* mesh = Load(DemoModels::Tentacle(8, 6, 5));
  ASSERT_EQ(mesh->bones.size(), 5u);
  TPivot* held = CreatePivot(mesh->bones.back());
  const int first_half = ExtractAnimSeq(mesh, 0, 15, 0);
  const int second_half = ExtractAnimSeq(mesh, 15, 30, 0);
  Animate(mesh, 1, 0.5f, first_half, 0);
  UpdateWorld(1);
  const float held_x = EntityX(held, 1);
  const float vertex_x = Deformed(mesh, 0).x;

  EXPECT_EQ(AllocationsOf(20, [](int) { UpdateWorld(1); }), 0) << "playing";
  // The frames did pose the model: the hand and the skin moved.
  EXPECT_NE(EntityX(held, 1), held_x);
  EXPECT_NE(Deformed(mesh, 0).x, vertex_x);

  Animate(mesh, 2, 1.0f, second_half, 8);
  EXPECT_EQ(AllocationsOf(20, [](int) { UpdateWorld(1); }), 0) << "blending into a sequence, then ping-pong";
  EXPECT_EQ(AllocationsOf(20, [mesh](int i) { SetAnimTime(mesh, 0.7f * static_cast<float>(i), 0); }), 0)
      << "posing at once";
}

}  // namespace
