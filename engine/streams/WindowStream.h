#pragma once

#include <cstdint>

#include "streams/BaseStream.h"

// A window onto a data stream that outlives it: the bytes from start on, and when limited
// only length of them. Writes go to the data stream at its position.
class TkvWindowStream : public TkvBaseStream {
 public:
  int Write(const uint8_t* buffer, int count) override;
  int WriteByte(uint8_t b) override { return Write(&b, 1); }
  int64_t GetSize() override { return FStream->Size(); }
  TkvDataStream* GetDataStream() override { return FStream; }
  TkvStreamKind GetKind() override { return TkvStreamKind::skPlain; }
  int64_t GetStart() override { return FStart; }

 protected:
  TkvWindowStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited)
      : FStream(stream), FStart(start), FLength(length), FLimited(limited) {}
  ~TkvWindowStream() override = default;

  // Where a limited window ends.
  int64_t End() const { return FStart + FLength; }

  TkvDataStream* FStream;
  int64_t FStart;
  int64_t FLength;
  bool FLimited;
};
