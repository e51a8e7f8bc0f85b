#include "streams/Stream.h"

#include <algorithm>
#include <vector>

#include "streams/ReadByteWise.h"

int TkvStream::ReadBuffer(uint8_t* bytes, int count) {
  return ReadByteWise(bytes, count, [this] { return GetChar(); });
}

int TkvStream::WriteString(std::string_view s) {
  return Write(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

int TkvStream::WriteByte(uint8_t) {
  return 0;
}

int TkvStream::EncodeTo(TkvStream*, int) {
  return 0;
}

void TkvStream::ReadLine(std::string& line, int maxLen) {
  line.clear();
  if (PeekChar() < 0) return;
  while (static_cast<int>(line.size()) < maxLen) {
    int c = GetChar();
    if (c < 0 || c == '\n') break;
    if (c == '\r' && PeekChar() == '\n') break;
    line += static_cast<char>(c);
  }
}

int TkvStream::CopyFrom(TkvStream* source, int count) {
  if (count <= 0) {
    TkvDataStream* data = source->GetDataStream();
    count = data ? static_cast<int>(data->Size()) : 0;
  }
  // The expected size is only a hint: a damaged /Length must not reserve gigabytes.
  constexpr int kMaxReserve = 1 << 20;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(std::clamp(count, 0, kMaxReserve)));
  uint8_t chunk[4096];
  for (int got; (got = source->ReadBuffer(chunk, sizeof chunk)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return Write(bytes.data(), static_cast<int>(bytes.size()));
}
