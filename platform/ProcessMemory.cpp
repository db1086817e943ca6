#include "platform/ProcessMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/AddressSanitizer.h"

namespace {

// Blocks from this size up are mapped straight from the kernel.
constexpr size_t FRESH_PAGES_FROM = size_t{128} << 10;
constexpr size_t PAGE = size_t{4} << 10;
constexpr size_t HUGE_PAGE = size_t{2} << 20;
// Address space reserved at a time for large blocks; a block above a quarter of it is mapped
// on its own.
constexpr size_t REGION = size_t{64} << 20;
// The allocator's thresholds once settled: blocks from this size up are mapped from the kernel
// and returned to it when freed (the largest threshold the allocator takes, far above any
// buffer a frame asks for), and free memory at the top of a heap goes back only past the trim.
constexpr int MMAP_THRESHOLD = 32 << 20;
constexpr int TRIM_THRESHOLD = 512 << 20;
// How much of the heap, above its top when the allocator is settled, is advised for huge pages.
constexpr size_t HUGE_HEAP = size_t{256} << 20;

bool FreshPages(size_t bytes) { return !TARVIK_ADDRESS_SANITIZER && bytes >= FRESH_PAGES_FROM; }

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// Fresh pages, zero until written. Huge pages, where the kernel has them, are given only to a
// mapping whose length is a multiple of one.
void* MapPages(size_t size, bool huge_pages) {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  if (huge_pages) madvise(pages, size, MADV_HUGEPAGE);
  return pages;
}

// A level's load fills some hundred arrays of a few hundred kB to a few MB each. Taken as
// separate mappings, each 4 kB page of them costs a page fault when first written, and the
// faults were half of a large level's load. Laid end to end in regions of huge pages, the
// same arrays take one fault per 2 MB. A region hands out its space once, in order; a freed
// block's pages go back to the kernel at once, and the region's address space when its last
// block is freed.
class LargeBlocks {
public:
  void* Allocate(size_t bytes) {
    size_t size = RoundUp(bytes, PAGE);
    if (size > REGION / 4) return MapPages(RoundUp(bytes, HUGE_PAGE), true);
    std::lock_guard<std::mutex> lock(mutex);
    if (regions.empty() || regions.back().used + size > REGION) {
      auto* start = static_cast<uint8_t*>(MapPages(REGION, true));
      if (!start) return nullptr;
      regions.push_back({start, 0, 0});
    }
    Region& region = regions.back();
    void* block = region.start + region.used;
    region.used += size;
    ++region.blocks;
    return block;
  }

  void Free(void* block, size_t bytes) {
    size_t size = RoundUp(bytes, PAGE);
    if (size > REGION / 4) {
      munmap(block, RoundUp(bytes, HUGE_PAGE));
      return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (auto region = regions.begin(); region != regions.end(); ++region) {
      if (block < region->start || block >= region->start + REGION) continue;
      if (--region->blocks == 0) {
        munmap(region->start, REGION);
        regions.erase(region);
      } else {
        madvise(block, size, MADV_DONTNEED);
      }
      return;
    }
  }

private:
  struct Region {
    uint8_t* start;
    size_t used;  // from the start, never reused while the region lives
    size_t blocks;
  };
  std::mutex mutex;
  std::vector<Region> regions;
};

// Never destroyed: arrays held by static objects are freed at exit, after function statics.
LargeBlocks& TheLargeBlocks() {
  static auto* blocks = new LargeBlocks;
  return *blocks;
}

// The GL driver keeps every texture and every frame buffer in storage from the heap, which it
// clears when it creates it: each 4 kB page of them costs a page fault, and these faults were
// a third of a textured level's load. The heap's next stretch is advised for huge pages, which
// the kernel faults in 2 MB at a time: it is taken in blocks just under the threshold at which
// the allocator would map them apart, advised, and freed again, to stay at the heap's top below
// the trim threshold. Only the blocks' headers are touched; the rest costs no memory until used.
// Where the allocator lays the blocks out otherwise, the advice is lost with them, and nothing
// else changes.
void AdviseHugeHeap() {
  if (TARVIK_ADDRESS_SANITIZER) return;
  constexpr size_t BLOCK = MMAP_THRESHOLD - HUGE_PAGE;
  std::vector<void*> blocks;
  for (size_t advised = 0; advised < HUGE_HEAP; advised += BLOCK) {
    void* block = std::malloc(BLOCK);
    if (block == nullptr) break;
    blocks.push_back(block);
    auto start = RoundUp(reinterpret_cast<uintptr_t>(block), HUGE_PAGE);
    auto end = (reinterpret_cast<uintptr_t>(block) + BLOCK) / HUGE_PAGE * HUGE_PAGE;
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
  for (void* block : blocks) std::free(block);
}

}  // namespace

// Mapped here rather than by the allocator, so that a block is fresh pages whatever the
// allocator's thresholds: from its heap, calloc would clear recycled memory before the caller
// fills it again. A block filled in part has a mapping of its own in 4 kB pages, so that the
// pages never written are never zeroed. Under AddressSanitizer every block comes from the
// allocator, which the sanitizer watches.
void* ProcessMemory::AllocateZeroed(size_t bytes, Filling filling) {
  if (!FreshPages(bytes)) return std::calloc(bytes, 1);
  if (filling == Filling::PART) return MapPages(RoundUp(bytes, PAGE), false);
  return TheLargeBlocks().Allocate(bytes);
}

void ProcessMemory::FreeZeroed(void* block, size_t bytes, Filling filling) {
  if (block == nullptr) return;
  if (!FreshPages(bytes)) {
    std::free(block);
  } else if (filling == Filling::PART) {
    munmap(block, RoundUp(bytes, PAGE));
  } else {
    TheLargeBlocks().Free(block, bytes);
  }
}

// The software GL driver allocates and frees buffers of several hundred kB for every large draw
// call. With its default thresholds the allocator maps blocks from 128 kB up afresh and returns
// free memory past a few hundred kB at the top of a heap to the kernel as soon as it is freed,
// so every such draw took fresh pages again, each faulted in and zeroed: hundreds to over a
// thousand page faults in every frame, a large part of a frame's time. The allocator raises its
// thresholds by itself only when a large mapped block is freed, which nothing here does early
// enough. Fixed thresholds keep the freed buffers in the process for the next draw.
void ProcessMemory::SettleAllocator() {
  mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
  mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
  AdviseHugeHeap();
}

int64_t ProcessMemory::PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}
