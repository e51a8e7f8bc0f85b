#pragma once

#include "streams/FilterStream.h"

// The filter stream for ASCII hexadecimal data.
class TkvASCIIHexStream : public TkvFilterStream {
 public:
  explicit TkvASCIIHexStream(TkvRefPtr<TkvStream> source);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skASCIIHex; }
};
