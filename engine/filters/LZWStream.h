#pragma once

#include "filters/PredictorParams.h"
#include "streams/FilterStream.h"

// The filter stream for LZW data, read through TkvLZWDecode.
class TkvLZWStream : public TkvFilterStream {
 public:
  TkvLZWStream(TkvRefPtr<TkvStream> source, const TkvPredictorParams& params, int earlyChange);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skLZW; }
};
