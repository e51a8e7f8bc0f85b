#pragma once

#include "streams/FilterStream.h"

// The filter stream for JPEG 2000 data.
class TkvJPXStream : public TkvFilterStream {
 public:
  TkvJPXStream(TkvStream* source, bool ownsSource);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skJPX; }
};
