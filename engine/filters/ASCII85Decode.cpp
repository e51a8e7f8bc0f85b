#include "filters/ASCII85Decode.h"

#include <algorithm>
#include <cstring>

#include "base/CharClass.h"
#include "streams/Stream.h"

namespace {

constexpr int kEndOfData = '~';
constexpr int kZeroGroup = 'z';
constexpr uint8_t kLastDigit = 'u';

}  // namespace

void TkvASCII85Decode::Reset() {
  SourceOrThrow().Reset();
  FIndex = 0;
  FCount = 0;
  FEOF = false;
}

int TkvASCII85Decode::NextSignificantChar() {
  TkvStream& source = SourceOrThrow();
  int c;
  do {
    c = source.GetChar();
  } while (CharClass::IsWhite(c));
  return c;
}

bool TkvASCII85Decode::DecodeGroup() {
  if (FEOF) return false;
  const int first = NextSignificantChar();
  if (first == kZeroGroup) {
    FOut.fill(0);
    FIndex = 0;
    FCount = 4;
    return true;
  }
  if (first < 0 || first == kEndOfData) {
    FEOF = true;
    return false;
  }
  FGroup[0] = static_cast<uint8_t>(first);
  int read = 1;
  while (read < kGroupSize) {
    const int c = NextSignificantChar();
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
  FIndex = 0;
  FCount = read - 1;
  return true;
}

int TkvASCII85Decode::PeekChar() {
  if (GroupUsedUp() && !DecodeGroup()) return -1;
  return FOut[FIndex];
}

int TkvASCII85Decode::GetChar() {
  if (GroupUsedUp() && !DecodeGroup()) return -1;
  return FOut[FIndex++];
}

int TkvASCII85Decode::Read(uint8_t* bytes, int count) {
  int stored = 0;
  while (stored < count) {
    if (GroupUsedUp() && !DecodeGroup()) break;
    const int n = std::min(count - stored, FCount - FIndex);
    std::memcpy(bytes + stored, FOut.data() + FIndex, static_cast<size_t>(n));
    FIndex += n;
    stored += n;
  }
  return stored;
}
