#pragma once

#include "streams/DecodeIntf.h"
#include "streams/Stream.h"

// Hands the source's bytes on unchanged. Filters whose data is decoded elsewhere (the
// image code takes JPEG 2000 and JBIG2 data as it is stored) read through it.
class TkvPassThroughDecode : public TkvDecode {
 public:
  using TkvDecode::TkvDecode;

  int PeekChar() override { return FSource->PeekChar(); }
  int GetChar() override { return FSource->GetChar(); }
  int64_t GetPosition() override { return FSource->GetPosition(); }
  int GetRawChar() override { return FSource->GetChar(); }
  void Reset() override { FSource->Reset(); }
  int Read(uint8_t* bytes, int count) override { return FSource->ReadBuffer(bytes, count); }
};
