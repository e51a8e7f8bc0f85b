#pragma once

#include "base/RefPtr.h"
#include "streams/FilterStream.h"

// The filter stream for JBIG2 data. It carries the raw JBIG2 bytes, the global segments
// and the polarity through the chain to the image code, which decodes them; reading it
// gives the raw bytes.
class TkvJBIG2Stream : public TkvFilterStream {
 public:
  // globals is the decoded data of the /JBIG2Globals stream or null. polarity is 0 when
  // the image's /Decode array starts with 1.
  TkvJBIG2Stream(TkvRefPtr<TkvStream> source, TkvRefPtr<TkvStream> globals, uint8_t polarity);

  int Write(const uint8_t*, int) override { return 0; }
  int PeekChar() override { return FSource->PeekChar(); }
  int GetChar() override { return FSource->GetChar(); }
  int64_t GetSize() override { return 0; }
  void Reset() override { FSource->Reset(); }
  int ReadBuffer(uint8_t* bytes, int count) override { return FSource->ReadBuffer(bytes, count); }
  int GetRawChar() override { return -1; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skJBIG2; }

  TkvStream* Globals() const { return FGlobals.Get(); }
  uint8_t Polarity() const { return FPolarity; }

 private:
  TkvRefPtr<TkvStream> FGlobals;
  uint8_t FPolarity;
};
