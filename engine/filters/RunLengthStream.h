#pragma once

#include "streams/FilterStream.h"

// The filter stream for run-length encoded data.
class TkvRunLengthStream : public TkvFilterStream {
 public:
  explicit TkvRunLengthStream(TkvRefPtr<TkvStream> source);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skRunLength; }
};
