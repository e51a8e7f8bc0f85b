#include "content/PDImageStream.h"

#include <algorithm>
#include <climits>

#include "streams/Stream.h"

TkvPDImageStream::TkvPDImageStream(TkvStream* data, int bitsPerComponent, int components, int width)
    : FData(data),
      FBits(bitsPerComponent),
      FRowSamples(width * components),
      FRowBytes((static_cast<size_t>(FRowSamples) * static_cast<size_t>(bitsPerComponent) + 7) /
                8) {
  if (FBits != 8) FPacked.resize(FRowBytes);
}

size_t TkvPDImageStream::ReadPacked(uint8_t* target) {
  size_t got = 0;
  while (got < FRowBytes) {
    int want = static_cast<int>(std::min<size_t>(FRowBytes - got, INT_MAX));
    int n = FData->ReadBuffer(target + got, want);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

int TkvPDImageStream::ReadRow(uint8_t* samples) {
  if (FBits == 8) return static_cast<int>(ReadPacked(samples));

  size_t got = ReadPacked(FPacked.data());
  int count = static_cast<int>(
      std::min<size_t>(got * 8 / static_cast<size_t>(FBits), static_cast<size_t>(FRowSamples)));
  const uint8_t* packed = FPacked.data();
  switch (FBits) {
    case 16:
      for (int i = 0; i < count; ++i) samples[i] = packed[2 * i];
      break;
    case 1:
      for (int i = 0; i < count; ++i) samples[i] = (packed[i >> 3] >> (7 - (i & 7))) & 1;
      break;
    case 2:
      for (int i = 0; i < count; ++i) samples[i] = (packed[i >> 2] >> (6 - 2 * (i & 3))) & 3;
      break;
    case 4:
      for (int i = 0; i < count; ++i) samples[i] = (packed[i >> 1] >> (4 - 4 * (i & 1))) & 15;
      break;
    default:
      return 0;
  }
  return count;
}
