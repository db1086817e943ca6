#pragma once

#include <cstddef>
#include <cstdint>

// The process's memory as the kernel and the C library's allocator hand it out: zeroed blocks
// for large arrays, the allocator's thresholds, and the count of fresh pages taken.
class ProcessMemory {
public:
  // How a zeroed block will be used: filled whole and kept, as the arrays of a level's meshes,
  // or filled in part, as a table sized for the most it may ever hold.
  enum class Filling { WHOLE, PART };

  // `bytes` of zeroed memory, or null when there is none. A large block is fresh pages from the
  // kernel, zero already and untouched until written, so it costs nothing for the parts never
  // written; a small one comes from the allocator. Large blocks filled whole are laid end to
  // end in huge pages, which are faulted in 2 MB at a time; freeing one inside a huge page
  // splits that page, so they suit arrays that live long.
  static void* AllocateZeroed(size_t bytes, Filling filling);
  // Frees a block of AllocateZeroed, given the same size and filling.
  static void FreeZeroed(void* block, size_t bytes, Filling filling);

  // Keeps memory the process frees for its next allocations instead of returning it to the
  // kernel at once, and lays the heap's next stretch out in huge pages. Called when the first GL
  // window opens; see the source for why.
  static void SettleAllocator();

  // Minor page faults of the process so far: pages the kernel mapped in on first touch, each
  // fresh one zeroed first. A steady frame should add none.
  static int64_t PageFaults();
};
