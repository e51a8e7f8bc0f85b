#include "filters/ASCIIHexDecode.h"

#include "base/CharClass.h"
#include "streams/Stream.h"

namespace {

constexpr int kEndOfData = '>';

// The value of a hex digit; anything else counts as 0.
int DigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

void TkvASCIIHexDecode::Reset() {
  SourceOrThrow().Reset();
  FLookahead = -1;
  FEOF = false;
}

int TkvASCIIHexDecode::NextSignificantChar() {
  TkvStream& source = SourceOrThrow();
  int c;
  do {
    c = source.GetChar();
  } while (CharClass::IsWhite(c));
  return c;
}

int TkvASCIIHexDecode::DecodeByte() {
  if (FEOF) return -1;
  const int first = NextSignificantChar();
  if (first < 0 || first == kEndOfData) {
    // Data that stops without ">" ends as if it had one: no byte is made up.
    FEOF = true;
    return -1;
  }
  const int high = DigitValue(first) << 4;
  const int second = NextSignificantChar();
  if (second < 0 || second == kEndOfData) {
    // An odd final digit: the missing one counts as 0.
    FEOF = true;
    return high;
  }
  return high | DigitValue(second);
}

int TkvASCIIHexDecode::PeekChar() {
  if (FLookahead < 0) FLookahead = DecodeByte();
  return FLookahead;
}

int TkvASCIIHexDecode::GetChar() {
  const int c = FLookahead >= 0 ? FLookahead : DecodeByte();
  FLookahead = -1;
  return c;
}

int TkvASCIIHexDecode::Read(uint8_t* bytes, int count) {
  int stored = 0;
  if (count > 0 && FLookahead >= 0) {
    bytes[stored++] = static_cast<uint8_t>(FLookahead);
    FLookahead = -1;
  }
  while (stored < count) {
    const int c = DecodeByte();
    if (c < 0) break;
    bytes[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}
