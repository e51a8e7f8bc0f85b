#include "streams/MemoryDataStream.h"

#include <cstring>
#include <utility>

int64_t TkvMemoryDataStream::Read(void* buffer, int64_t count) {
  return ReadBlock(FBytes.data(), Size(), buffer, count);
}

int64_t TkvMemoryDataStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  size_t end = static_cast<size_t>(FPosition + count);
  if (end > FBytes.size()) FBytes.resize(end);
  std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

std::vector<uint8_t> TkvMemoryDataStream::TakeBytes() {
  FPosition = 0;
  return std::exchange(FBytes, {});
}
