#pragma once

#include "streams/FilterStream.h"

class TkvDCTDecode;

// The filter stream for JPEG (DCT) data: reading it yields interleaved 8-bit samples.
class TkvDCTStream : public TkvFilterStream {
 public:
  // colorTransform is the filter's ColorTransform parameter, -1 when absent.
  TkvDCTStream(TkvRefPtr<TkvStream> source, int colorTransform);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skDCT; }

  // The decoder, for what the image header says (size, components, colour transform).
  TkvDCTDecode& Decoder() const { return *FDCTDecoder; }

 private:
  TkvDCTDecode* FDCTDecoder;
};
