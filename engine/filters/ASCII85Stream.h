#pragma once

#include "streams/FilterStream.h"

// The filter stream for ASCII base-85 data.
class TkvASCII85Stream : public TkvFilterStream {
 public:
  explicit TkvASCII85Stream(TkvRefPtr<TkvStream> source);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skASCII85; }
};
