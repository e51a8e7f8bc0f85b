#include "filters/RunLengthDecode.h"

#include <algorithm>

#include "streams/Stream.h"

void TkvRunLengthDecode::Reset() {
  SourceOrThrow().Reset();
  FRun.Clear();
  FEOF = false;
}

bool TkvRunLengthDecode::DecodeRun() {
  if (FEOF) return false;
  const int length = SourceOrThrow().GetChar();
  if (length < 0 || length == kEndOfData) {
    FEOF = true;
    return false;
  }
  return length < kEndOfData ? CopyRun(length + 1) : RepeatRun(257 - length);
}

bool TkvRunLengthDecode::CopyRun(int count) {
  // Bytes the source no longer has come out as 255, so the run keeps its length (rows of
  // an image stay in place); the data ends after it.
  for (int i = 0; i < count; ++i) {
    const int c = FSource->GetChar();
    if (c < 0) {
      std::fill(FBuffer.begin() + i, FBuffer.begin() + count, uint8_t{255});
      FEOF = true;
      break;
    }
    FBuffer[i] = static_cast<uint8_t>(c);
  }
  FRun.Hold(FBuffer.data(), count);
  return true;
}

bool TkvRunLengthDecode::RepeatRun(int count) {
  // Without the byte to repeat the data ends here.
  const int value = FSource->GetChar();
  if (value < 0) {
    FEOF = true;
    return false;
  }
  std::fill(FBuffer.begin(), FBuffer.begin() + count, static_cast<uint8_t>(value));
  FRun.Hold(FBuffer.data(), count);
  return true;
}
