#pragma once

#include <memory>

#include "streams/WindowStream.h"

// Unbuffered window onto a data stream: every read goes straight to the data stream at
// its current position, so two windows over one data stream must not be read interleaved.
class TkvMemoryStream : public TkvWindowStream {
 public:
  // A window over a data stream that outlives it; positions stream at start.
  TkvMemoryStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited);
  // A window over the whole of a data stream it owns.
  explicit TkvMemoryStream(std::unique_ptr<TkvDataStream> stream);

  int PeekChar() override;
  int GetChar() override;
  int64_t GetPosition() override;
  void Reset() override;
  void Seek(int64_t offset, TkvSeekOrigin origin) override;
  void Close() override;

  TkvBaseStream* CreateSubStream(int64_t start, int64_t length, bool limited) override;
  void MoveStart(int64_t delta) override;

 protected:
  ~TkvMemoryStream() override;

 private:
  bool AtLimit() const;

  std::unique_ptr<TkvDataStream> FOwnedStream;
  bool FResetPending = false;
};
