#pragma once

#include <memory>

#include "streams/BaseStream.h"

// Unbuffered window onto a data stream: every read goes straight to the data stream at
// its current position, so two windows over one data stream must not be read interleaved.
class TkvMemoryStream : public TkvBaseStream {
 public:
  // A window over a data stream that outlives it; positions stream at start.
  TkvMemoryStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited);
  // A window over the whole of a data stream it owns.
  explicit TkvMemoryStream(std::unique_ptr<TkvDataStream> stream);

  int Write(const uint8_t* buffer, int count) override;
  int PeekChar() override;
  int GetChar() override;
  int64_t GetPosition() override;
  int64_t GetSize() override;
  void Reset() override;
  void Seek(int64_t offset, TkvSeekOrigin origin) override;
  int WriteByte(uint8_t b) override;
  TkvDataStream* GetDataStream() override { return FStream; }
  void Close() override;
  TkvStreamKind GetKind() override { return TkvStreamKind::skPlain; }

  TkvBaseStream* CreateSubStream(int64_t start, int64_t length, bool limited) override;
  int64_t GetStart() override { return FStart; }
  void MoveStart(int64_t delta) override;

 protected:
  ~TkvMemoryStream() override;

 private:
  bool AtLimit() const;

  TkvDataStream* FStream;
  std::unique_ptr<TkvDataStream> FOwnedStream;
  int64_t FStart;
  int64_t FLength;
  bool FLimited;
  bool FResetPending = false;
};
