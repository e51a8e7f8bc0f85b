#pragma once

#include "filters/PredictorParams.h"
#include "streams/FilterStream.h"

class TkvFlateDecode;

// The filter stream for Flate (zlib/deflate) data: reading inflates, with the
// predictor the parameters name; encoding compresses through zlib.
class TkvFlateStream : public TkvFilterStream {
 public:
  TkvFlateStream(TkvRefPtr<TkvStream> source, const TkvPredictorParams& params);

  int Write(const uint8_t*, int) override { return 0; }
  int GetChar() override;
  int64_t GetSize() override { return 0; }
  // Ends the read pass: the decoder lets go of its window until the next Reset.
  void Close() override;
  TkvStreamKind GetKind() override { return TkvStreamKind::skFlate; }

 private:
  TkvFlateDecode* FFlate;
};
