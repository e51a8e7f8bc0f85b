#pragma once

#include "streams/FilterStream.h"

// The stream for a filter the engine does not know: the data passes through undecoded
// to readers. It has no decoder and no encoder.
class TkvEOFStream : public TkvFilterStream {
 public:
  explicit TkvEOFStream(TkvRefPtr<TkvStream> source) : TkvFilterStream(std::move(source)) {}

  int Write(const uint8_t*, int) override { return 0; }
  int PeekChar() override { return -1; }
  int GetChar() override { return FSource->GetChar(); }
  int64_t GetSize() override { return 0; }
  void Reset() override { FSource->Reset(); }
  int GetRawChar() override { return -1; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skOther; }
};
