#pragma once

#include <cstddef>
#include <cstdint>

// The process's memory as the kernel and the C library's allocator hand it out: zeroed blocks
// for large arrays, the allocator's thresholds, and the count of fresh pages taken.
class ProcessMemory {
public:
  // `bytes` of zeroed memory, or null when there is none. A large block is fresh pages from the
  // kernel, zero already and untouched until written, so it costs nothing for the parts never
  // written; a small one comes from the allocator.
  static void* AllocateZeroed(size_t bytes);
  // Frees a block of AllocateZeroed, given the same size.
  static void FreeZeroed(void* block, size_t bytes);

  // Keeps memory the process frees for its next allocations instead of returning it to the
  // kernel at once. Called when the first GL window opens; see the source for why.
  static void SettleAllocator();

  // Minor page faults of the process so far: pages the kernel mapped in on first touch, each
  // fresh one zeroed first. A steady frame should add none.
  static int64_t PageFaults();
};
