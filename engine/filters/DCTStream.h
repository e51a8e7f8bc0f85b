#pragma once

#include "streams/FilterStream.h"

// The filter stream for JPEG (DCT) data.
class TkvDCTStream : public TkvFilterStream {
 public:
  TkvDCTStream(TkvStream* source, bool ownsSource, int colorTransform);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skDCT; }
};
