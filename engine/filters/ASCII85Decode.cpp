#include "filters/ASCII85Decode.h"

#include <algorithm>

#include "streams/Stream.h"

namespace {

constexpr int kEndOfData = '~';
constexpr int kZeroGroup = 'z';
constexpr uint8_t kLastDigit = 'u';

}  // namespace

void TkvASCII85Decode::Reset() {
  SourceOrThrow().Reset();
  FRun.Clear();
  FEOF = false;
}

bool TkvASCII85Decode::DecodeRun() {
  if (FEOF) return false;
  const int first = NextNonWhiteChar();
  if (first == kZeroGroup) {
    FOut.fill(0);
    FRun.Hold(FOut.data(), 4);
    return true;
  }
  if (first < 0 || first == kEndOfData) {
    FEOF = true;
    return false;
  }
  FGroup[0] = static_cast<uint8_t>(first);
  int read = 1;
  while (read < kGroupSize) {
    const int c = NextNonWhiteChar();
    if (c < 0 || c == kEndOfData) {
      FEOF = true;
      break;
    }
    FGroup[read++] = static_cast<uint8_t>(c);
  }
  // A lone character carries no byte.
  if (read < 2) return false;
  // A short final group is completed with the highest digit, which rounds its value up
  // so that the bytes it does carry come out right.
  std::fill(FGroup.begin() + read, FGroup.end(), kLastDigit);
  // Characters outside "!".."u" are not rejected; their values wrap modulo 2^32.
  uint32_t value = 0;
  for (uint8_t c : FGroup) value = value * 85 + (static_cast<uint32_t>(c) - 33);
  for (int i = 3; i >= 0; --i, value >>= 8) FOut[i] = static_cast<uint8_t>(value);
  FRun.Hold(FOut.data(), read - 1);
  return true;
}
