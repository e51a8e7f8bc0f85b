#include "filters/ASCIIHexDecode.h"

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
  FRun.Clear();
  FEOF = false;
}

int TkvASCIIHexDecode::DecodeByte() {
  if (FEOF) return -1;
  const int first = NextNonWhiteChar();
  if (first < 0 || first == kEndOfData) {
    // Data that stops without ">" ends as if it had one: no byte is made up.
    FEOF = true;
    return -1;
  }
  const int high = DigitValue(first) << 4;
  const int second = NextNonWhiteChar();
  if (second < 0 || second == kEndOfData) {
    // An odd final digit: the missing one counts as 0.
    FEOF = true;
    return high;
  }
  return high | DigitValue(second);
}

bool TkvASCIIHexDecode::DecodeRun() {
  const int c = DecodeByte();
  if (c < 0) return false;
  FByte = static_cast<uint8_t>(c);
  FRun.Hold(&FByte, 1);
  return true;
}
