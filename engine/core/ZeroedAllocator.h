#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/ProcessMemory.h"

// An allocator for large number arrays that are filled after they are made: the memory comes
// from the system already zeroed (a large block is fresh pages that cost nothing until written)
// and a new element is not written when the array is made or grown, so an array pays only for
// the elements that are filled, once, instead of for a zero-filling pass before the filling.
// Elements read 0 until they are written, as with std::vector's own growth. `FILLING` says
// whether the arrays are filled whole or only in part, which decides the pages they take.
template <typename T, ProcessMemory::Filling FILLING = ProcessMemory::Filling::WHOLE>
struct ZeroedAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = ZeroedAllocator<U, FILLING>;
  };

  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U, FILLING>&) {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* memory = ProcessMemory::AllocateZeroed(count * sizeof(T), FILLING);
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t count) { ProcessMemory::FreeZeroed(memory, count * sizeof(T), FILLING); }
  // A new element is already 0; only elements made from a value are written.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Arguments>
  void construct(U* element, Arguments&&... arguments) {
    ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
  }
  bool operator==(const ZeroedAllocator&) const = default;
};

// A growable array of numbers that starts zeroed without being written, and is filled whole.
template <typename T>
using ZeroedArray = std::vector<T, ZeroedAllocator<T>>;

// A table made at the most it may hold and filled only as far as its content goes.
template <typename T>
using ZeroedTable = std::vector<T, ZeroedAllocator<T, ProcessMemory::Filling::PART>>;
