#include "platform/ProcessMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

// Blocks from this size up are mapped straight from the kernel.
constexpr size_t FRESH_PAGES_FROM = size_t{128} << 10;
// The allocator's thresholds once settled: blocks from this size up are mapped from the kernel
// and returned to it when freed (the largest threshold the allocator takes, far above any
// buffer a frame asks for), and free memory at the top of a heap goes back only past the trim.
constexpr int MMAP_THRESHOLD = 32 << 20;
constexpr int TRIM_THRESHOLD = 512 << 20;

bool FreshPages(size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  (void)bytes;
  return false;
#else
  return bytes >= FRESH_PAGES_FROM;
#endif
}

}  // namespace

// Mapped here rather than by the allocator, so that a block is fresh pages whatever the
// allocator's thresholds: from its heap, calloc would clear recycled memory before the caller
// fills it again. Under AddressSanitizer every block comes from the allocator, which the
// sanitizer watches.
void* ProcessMemory::AllocateZeroed(size_t bytes) {
  if (!FreshPages(bytes)) return std::calloc(bytes, 1);
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void ProcessMemory::FreeZeroed(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!FreshPages(bytes)) {
    std::free(block);
  } else {
    munmap(block, bytes);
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
}

int64_t ProcessMemory::PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}
