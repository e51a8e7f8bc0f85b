// Early-mapped blocks: aligned as their size asks, whole and writable, refused rather than
// wrapped round when no size could be had; the allocator over them in a vector.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/EarlyMappedAllocator.h"
#include "base/EarlyMappedMemory.h"

namespace {

TEST(EarlyMappedMemoryTest, BlocksAreAlignedAsTheirSizeAsksAndWholeToWrite) {
  constexpr size_t kPage = TkvEarlyMappedMemory::kSmallPage;
  constexpr size_t kHuge = TkvEarlyMappedMemory::kHugePageBytes;
  struct Case {
    const char* Name;
    size_t Bytes;
    uintptr_t Alignment;
  };
  const Case cases[] = {
      {"nothing", 0, 1},
      {"a row", 300, 1},
      {"just under early mapping", TkvEarlyMappedMemory::kMapEarlyBytes - 1, 1},
      {"early mapped", TkvEarlyMappedMemory::kMapEarlyBytes, kPage},
      {"just under a huge page", kHuge - 1, kPage},
      {"a huge page", kHuge, kHuge},
      {"a page image and some", 9 * kHuge / 2 + 3, kHuge},
  };
  for (const Case& c : cases) {
    void* block = TkvEarlyMappedMemory::Allocate(c.Bytes);
    ASSERT_NE(block, nullptr) << c.Name;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.Alignment, 0u) << c.Name;
    if (c.Bytes > 0) {
      std::memset(block, 0xA5, c.Bytes);
      auto* bytes = static_cast<unsigned char*>(block);
      EXPECT_EQ(bytes[0], 0xA5) << c.Name;
      EXPECT_EQ(bytes[c.Bytes - 1], 0xA5) << c.Name;
    }
    TkvEarlyMappedMemory::Free(block);
  }
}

TEST(EarlyMappedMemoryTest, SizesNoAddressCouldHoldAreRefused) {
  EXPECT_EQ(TkvEarlyMappedMemory::Allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(TkvEarlyMappedMemory::Allocate(SIZE_MAX - TkvEarlyMappedMemory::kHugePageBytes + 1),
            nullptr);
  TkvEarlyMappedAllocator<uint32_t> allocator;
  EXPECT_THROW(allocator.allocate(SIZE_MAX / 2), std::bad_array_new_length);
}

TEST(EarlyMappedMemoryTest, VectorsOverTheAllocatorHoldWhatIsPutInThem) {
  using TBytes = std::vector<uint8_t, TkvEarlyMappedAllocator<uint8_t>>;
  TBytes bytes;
  bytes.resize(size_t{3} << 20);
  for (size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = static_cast<uint8_t>(i);
  TBytes copy = bytes;
  EXPECT_EQ(copy, bytes);
  TBytes moved = std::move(copy);
  EXPECT_EQ(moved.size(), bytes.size());
  EXPECT_EQ(moved[4093], static_cast<uint8_t>(4093));
  TBytes filled(5, 7);
  EXPECT_EQ(filled, TBytes({7, 7, 7, 7, 7}));
}

}  // namespace
