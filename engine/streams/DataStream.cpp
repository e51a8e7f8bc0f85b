#include "streams/DataStream.h"

#include <algorithm>
#include <cstring>

int64_t TkvDataStream::Seek(int64_t offset, TkvSeekOrigin origin) {
  int64_t base = origin == TkvSeekOrigin::soBeginning ? 0
                 : origin == TkvSeekOrigin::soCurrent ? FPosition
                                                      : Size();
  FPosition = std::max<int64_t>(base + offset, 0);
  return FPosition;
}

int64_t TkvDataStream::ReadBlock(const uint8_t* block, int64_t size, void* buffer, int64_t count) {
  int64_t n = std::clamp<int64_t>(size - FPosition, 0, std::max<int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, block + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}
