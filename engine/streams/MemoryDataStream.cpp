#include "streams/MemoryDataStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

int64_t TkvMemoryDataStream::Read(void* buffer, int64_t count) {
  int64_t available = Size() - FPosition;
  int64_t n = std::clamp<int64_t>(count, 0, std::max<int64_t>(available, 0));
  if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TkvMemoryDataStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  size_t end = static_cast<size_t>(FPosition + count);
  if (end > FBytes.size()) FBytes.resize(end);
  std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

int64_t TkvMemoryDataStream::Seek(int64_t offset, TkvSeekOrigin origin) {
  int64_t base = origin == TkvSeekOrigin::soBeginning ? 0
                 : origin == TkvSeekOrigin::soCurrent ? FPosition
                                                      : Size();
  FPosition = std::max<int64_t>(base + offset, 0);
  return FPosition;
}

std::vector<uint8_t> TkvMemoryDataStream::TakeBytes() {
  FPosition = 0;
  return std::exchange(FBytes, {});
}
