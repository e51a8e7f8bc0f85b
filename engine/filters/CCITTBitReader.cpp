#include "filters/CCITTBitReader.h"

#include "streams/Stream.h"

void TkvCCITTBitReader::Clear() {
  FBuffer = 0;
  FCount = 0;
  FSourceEnded = false;
}

void TkvCCITTBitReader::Fill(int n) {
  while (FCount < n && !FSourceEnded) {
    const int c = FSource->GetChar();
    if (c < 0) {
      FSourceEnded = true;
      break;
    }
    FBuffer = (FBuffer << 8) | static_cast<uint64_t>(c);
    FCount += 8;
  }
}
