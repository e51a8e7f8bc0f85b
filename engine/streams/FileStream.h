#pragma once

#include <array>

#include "streams/ByteRun.h"
#include "streams/WindowStream.h"

// Buffered window onto a data stream, the stream a document is read through. Many file
// streams share the document's one data stream, so every refill seeks before it reads;
// windows can therefore be read interleaved. It never owns the data stream.
class TkvFileStream : public TkvWindowStream {
 public:
  static constexpr int kBufferSize = 256;

  TkvFileStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited);

  int PeekChar() override;
  int GetChar() override;
  int64_t GetPosition() override;
  void Reset() override;
  void Seek(int64_t offset, TkvSeekOrigin origin) override;
  int ReadBuffer(uint8_t* bytes, int count) override;
  void Close() override;

  TkvBaseStream* CreateSubStream(int64_t start, int64_t length, bool limited) override;
  void MoveStart(int64_t delta) override;

 protected:
  ~TkvFileStream() override;

 private:
  bool Refill();
  void EmptyBufferAt(int64_t position);

  std::array<uint8_t, kBufferSize> FBuffer{};
  // The part of FBuffer not yet handed out.
  TkvByteRun FRun;
  // The position of FBuffer's first byte, and where the next refill reads.
  int64_t FBufStart;
  int64_t FReadPos;
};
