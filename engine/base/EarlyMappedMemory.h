#pragma once

#include <cstddef>

// Memory for large pixel buffers, mapped in few, large steps.
//
// A fresh buffer of a few megabytes is otherwise mapped one 4 KiB page at a time as it is first
// written: a fault for each, which on a virtual or busy machine costs longer than decoding or
// painting into it. From kMapEarlyBytes these blocks start on a page boundary (a huge-page
// boundary from kHugePageBytes), their whole 2 MiB stretches are backed by huge pages where
// the kernel allows it, and the rest is mapped in one call when they are allocated. They take
// no more memory than their size; their contents are uninitialised.
class TkvEarlyMappedMemory {
 public:
  static constexpr size_t kSmallPage = 4096;
  static constexpr size_t kHugePageBytes = size_t{2} << 20;
  // Smaller blocks come from malloc as they are: their memory is most often reused from
  // earlier allocations, already mapped.
  static constexpr size_t kMapEarlyBytes = size_t{256} << 10;

  // A block of bytes (at least one), or nullptr when the memory cannot be had. Give it back
  // with Free.
  static void* Allocate(size_t bytes);
  static void Free(void* block);
};
