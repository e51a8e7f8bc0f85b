#pragma once

#include "streams/FilterStream.h"

// The filter stream for JPEG 2000 data (/JPXDecode): reading it yields the stored bytes
// unchanged; its kind tells the image code and the writer what they are.
class TkvJPXStream : public TkvFilterStream {
 public:
  explicit TkvJPXStream(TkvRefPtr<TkvStream> source);

  int Write(const uint8_t*, int) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skJPX; }
};
