#include "base/EarlyMappedMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Asks for huge pages over the whole 2 MiB stretches of [block, block + bytes), then maps every
// page of it now. Either request may be refused (an older kernel, huge pages turned off): the
// pages are then mapped on first touch as usual.
void MapEarly(void* block, size_t bytes) {
  constexpr size_t kHuge = TkvEarlyMappedMemory::kHugePageBytes;
  constexpr size_t kPage = TkvEarlyMappedMemory::kSmallPage;
#ifdef MADV_HUGEPAGE
  if (size_t whole = bytes / kHuge * kHuge) madvise(block, whole, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(block, (bytes + kPage - 1) / kPage * kPage, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void* TkvEarlyMappedMemory::Allocate(size_t bytes) {
  if (bytes < kMapEarlyBytes) return std::malloc(bytes == 0 ? 1 : bytes);
  const size_t alignment = bytes >= kHugePageBytes ? kHugePageBytes : kSmallPage;
  if (bytes > SIZE_MAX - alignment) return nullptr;
  void* block = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
  if (block) MapEarly(block, bytes);
  return block;
}

void TkvEarlyMappedMemory::Free(void* block) {
  std::free(block);
}
