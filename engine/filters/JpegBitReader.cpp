#include "filters/JpegBitReader.h"

#include <algorithm>

#include "streams/Stream.h"

void TkvJpegBitReader::Bind(TkvStream* source) {
  FSource = source;
  FBulk = source->GetKind() != TkvStreamKind::skOther;
  FInPos = FInEnd = 0;
  StartSegment();
}

int TkvJpegBitReader::Refill() {
  FInPos = FInEnd = 0;
  if (!FBulk) return FSource->GetChar();
  FInEnd = std::max(0, FSource->ReadBuffer(FIn.data(), static_cast<int>(FIn.size())));
  return FInEnd > 0 ? FIn[FInPos++] : -1;
}

int TkvJpegBitReader::ReadByte() {
  return NextByte();
}

int TkvJpegBitReader::ReadWord() {
  int high = NextByte();
  if (high < 0) return -1;
  int low = NextByte();
  if (low < 0) return -1;
  return (high << 8) | low;
}

bool TkvJpegBitReader::SkipBytes(int count) {
  for (int i = 0; i < count; ++i) {
    if (NextByte() < 0) return false;
  }
  return true;
}

int TkvJpegBitReader::NextMarker() {
  if (FMarker != kDataFlowing) {
    int marker = FMarker;  // kEndOfData is -1, the end of the source
    StartSegment();
    return marker;
  }
  StartSegment();
  for (;;) {
    int b = NextByte();
    if (b < 0) return -1;
    if (b != 0xFF) continue;
    do b = NextByte();
    while (b == 0xFF);
    if (b < 0) return -1;
    if (b != 0) return b;
  }
}

void TkvJpegBitReader::StartSegment() {
  FBuf = 0;
  FBitCount = 0;
  FPadBits = 0;
  FMarker = kDataFlowing;
}

int TkvJpegBitReader::AfterFF() {
  int next;
  do next = NextByte();
  while (next == 0xFF);
  if (next == 0) return 0xFF;
  FMarker = next < 0 ? kEndOfData : next;
  return -1;
}

void TkvJpegBitReader::Fill() {
  while (FBitCount <= 56) {
    int b = -1;
    if (FMarker == kDataFlowing) {
      b = NextByte();
      if (b == 0xFF) {
        b = AfterFF();
      } else if (b < 0) {
        FMarker = kEndOfData;
      }
    }
    if (b < 0) {
      b = 0;
      FPadBits += 8;
    }
    FBuf |= static_cast<uint64_t>(b) << (56 - FBitCount);
    FBitCount += 8;
  }
}
