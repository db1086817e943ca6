#include "platform/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AddressSanitizer.h"

namespace {

using Filling = ProcessMemory::Filling;

struct Block {
  uint8_t* bytes;
  size_t size;
  Filling filling;
};

Block Allocate(size_t size, Filling filling) {
  return {static_cast<uint8_t*>(ProcessMemory::AllocateZeroed(size, filling)), size, filling};
}

void Free(const Block& block) { ProcessMemory::FreeZeroed(block.bytes, block.size, block.filling); }

bool AllZero(const Block& block) {
  for (size_t i = 0; i < block.size; ++i) {
    if (block.bytes[i] != 0) return false;
  }
  return true;
}

// Blocks of every size class, both fillings, past the space reserved at a time for whole blocks
// (64 MB): each starts zeroed, and holds its own pattern while all the others are written.
TEST(ProcessMemoryTest, BlocksStartZeroedAndDoNotOverlap) {
  std::vector<Block> blocks;
  const size_t sizes[] = {100, size_t{128} << 10, (size_t{1} << 20) - 12, size_t{3} << 20, size_t{20} << 20};
  for (int round = 0; round < 6; ++round) {
    for (size_t size : sizes) {
      for (Filling filling : {Filling::WHOLE, Filling::PART}) blocks.push_back(Allocate(size, filling));
    }
  }
  for (size_t b = 0; b < blocks.size(); ++b) {
    ASSERT_NE(blocks[b].bytes, nullptr);
    EXPECT_TRUE(AllZero(blocks[b])) << "block " << b;
    std::memset(blocks[b].bytes, static_cast<int>(b % 250 + 1), blocks[b].size);
  }
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    auto pattern = static_cast<uint8_t>(b % 250 + 1);
    EXPECT_TRUE(block.bytes[0] == pattern && block.bytes[block.size / 2] == pattern &&
                block.bytes[block.size - 1] == pattern)
        << "block " << b;
  }
  for (const Block& block : blocks) Free(block);
}

// Whole blocks freed in any order, some while others of their space still live, and made again:
// the new ones read zero, never what the freed ones held.
TEST(ProcessMemoryTest, SpaceOfFreedBlocksComesBackZeroed) {
  std::vector<Block> blocks;
  for (int i = 0; i < 90; ++i) blocks.push_back(Allocate(size_t{1} << 20, Filling::WHOLE));
  for (const Block& block : blocks) std::memset(block.bytes, 0xFF, block.size);
  for (size_t b = 0; b < blocks.size(); b += 2) Free(blocks[b]);
  for (size_t b = 0; b < blocks.size(); b += 2) {
    blocks[b] = Allocate(size_t{1} << 20, Filling::WHOLE);
    EXPECT_TRUE(AllZero(blocks[b])) << "block " << b;
  }
  for (const Block& block : blocks) Free(block);
  Block again = Allocate(size_t{1} << 20, Filling::WHOLE);
  EXPECT_TRUE(AllZero(again));
  Free(again);
}

bool KernelGivesHugePages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// Pages faulted in while `bytes` from the allocator are written whole.
int64_t FaultsWriting(uint8_t* bytes, size_t size) {
  const int64_t before = ProcessMemory::PageFaults();
  std::memset(bytes, 0x5A, size);
  return ProcessMemory::PageFaults() - before;
}

// Once settled, the allocator serves large buffers, such as the GL driver's textures, from huge
// pages: an 8 MB buffer written whole takes a handful of faults instead of one per 4 kB page.
// Freed and asked for again, it is served from the same memory, with no fault at all.
TEST(ProcessMemoryTest, SettledAllocatorFaultsLargeBuffersInFewPages) {
#if TARVIK_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator serves every block";
#endif
  if (!KernelGivesHugePages()) GTEST_SKIP() << "the kernel gives no huge pages";
  ProcessMemory::SettleAllocator();
  constexpr size_t SIZE = size_t{8} << 20;
  constexpr int64_t PAGES = SIZE / (size_t{4} << 10);
  auto* buffer = static_cast<uint8_t*>(std::malloc(SIZE));
  ASSERT_NE(buffer, nullptr);
  EXPECT_LT(FaultsWriting(buffer, SIZE), PAGES / 2);
  std::free(buffer);
  buffer = static_cast<uint8_t*>(std::malloc(SIZE));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(FaultsWriting(buffer, SIZE), 0);
  std::free(buffer);
}

}  // namespace
