#pragma once

#include "filters/CCITTParams.h"
#include "streams/FilterStream.h"

// The filter stream for CCITT Group 3 and Group 4 fax data (/CCITTFaxDecode, /CCF): reads
// give packed 1-bit rows (see TkvCCITTDecode).
class TkvCCITTStream : public TkvFilterStream {
 public:
  TkvCCITTStream(TkvRefPtr<TkvStream> source, const TkvCCITTParams& params);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skCCITTFax; }
};
