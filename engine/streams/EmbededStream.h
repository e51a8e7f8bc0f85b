#pragma once

#include "base/RefPtr.h"
#include "streams/BaseStream.h"

// A counted view over another stream: when limited it hands out at most count bytes of
// the source. Objects inside an object stream and inline image data are read through one.
class TkvEmbededStream : public TkvBaseStream {
 public:
  TkvEmbededStream(TkvRefPtr<TkvStream> source, bool limited, int count);

  int Write(const uint8_t*, int) override { return 0; }
  int PeekChar() override;
  int GetChar() override;
  int64_t GetPosition() override { return FSource->GetPosition(); }
  int64_t GetSize() override { return FRemaining; }
  void Reset() override {}
  void Seek(int64_t, TkvSeekOrigin) override {}
  TkvStreamKind GetKind() override { return TkvStreamKind::skOther; }

  TkvBaseStream* CreateSubStream(int64_t, int64_t, bool) override { return nullptr; }
  int64_t GetStart() override { return 0; }
  void MoveStart(int64_t) override {}

 private:
  TkvRefPtr<TkvStream> FSource;
  int FRemaining;
  bool FLimited;
};
