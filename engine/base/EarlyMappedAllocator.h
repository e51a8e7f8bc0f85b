#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "base/EarlyMappedMemory.h"

// A standard allocator over TkvEarlyMappedMemory whose elements are default-initialised: a
// vector resized for pixels that are all written next leaves them as they are instead of
// zeroing them first.
template <typename T>
class TkvEarlyMappedAllocator {
 public:
  using value_type = T;

  TkvEarlyMappedAllocator() = default;
  template <typename U>
  TkvEarlyMappedAllocator(const TkvEarlyMappedAllocator<U>&) {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* block = TkvEarlyMappedMemory::Allocate(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { TkvEarlyMappedMemory::Free(block); }

  // Default-initialises where value-initialisation (zeroing) would be the standard's choice.
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const TkvEarlyMappedAllocator&, const TkvEarlyMappedAllocator&) {
    return true;
  }
};
