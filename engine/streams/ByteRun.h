#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// The bytes a reader has made ready and not yet handed out: a buffer read ahead, or a
// decoded group, run, string or row. It hands them out by the byte or in bulk; refill,
// called whenever the run is used up, holds the next bytes and returns false at the end
// of the data.
class TkvByteRun {
 public:
  // Holds count bytes at data; they are not copied and must stay put until the next Hold
  // or Clear.
  void Hold(const uint8_t* data, int count) {
    FData = data;
    FIndex = 0;
    FEnd = count;
  }
  void Clear() { FIndex = FEnd = 0; }
  bool UsedUp() const { return FIndex >= FEnd; }
  // How many of the held bytes were handed out.
  int Index() const { return FIndex; }

  // The next byte without handing it out, or -1 at the end of the data.
  template <typename Refill>
  int Peek(Refill&& refill) {
    return UsedUp() && !refill() ? -1 : FData[FIndex];
  }
  // The next byte, or -1 at the end of the data.
  template <typename Refill>
  int Get(Refill&& refill) {
    return UsedUp() && !refill() ? -1 : FData[FIndex++];
  }
  // Copies up to count bytes into bytes; returns the number stored (short only at the end
  // of the data).
  template <typename Refill>
  int Read(uint8_t* bytes, int count, Refill&& refill) {
    int stored = 0;
    while (stored < count) {
      if (UsedUp() && !refill()) break;
      const int n = std::min(count - stored, FEnd - FIndex);
      std::memcpy(bytes + stored, FData + FIndex, static_cast<size_t>(n));
      FIndex += n;
      stored += n;
    }
    return stored;
  }

 private:
  const uint8_t* FData = nullptr;
  int FIndex = 0;
  int FEnd = 0;
};
