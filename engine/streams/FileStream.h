#pragma once

#include <array>

#include "streams/BaseStream.h"

// Buffered window onto a data stream, the stream a document is read through. Many file
// streams share the document's one data stream, so every refill seeks before it reads;
// windows can therefore be read interleaved. It never owns the data stream.
class TkvFileStream : public TkvBaseStream {
 public:
  static constexpr int kBufferSize = 256;

  TkvFileStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited);

  int Write(const uint8_t* buffer, int count) override;
  int PeekChar() override;
  int GetChar() override;
  int64_t GetPosition() override;
  int64_t GetSize() override { return FStream->Size(); }
  void Reset() override;
  void Seek(int64_t offset, TkvSeekOrigin origin) override;
  int ReadBuffer(uint8_t* bytes, int count) override;
  int WriteByte(uint8_t b) override;
  TkvDataStream* GetDataStream() override { return FStream; }
  void Close() override;
  TkvStreamKind GetKind() override { return TkvStreamKind::skPlain; }

  TkvBaseStream* CreateSubStream(int64_t start, int64_t length, bool limited) override;
  int64_t GetStart() override { return FStart; }
  void MoveStart(int64_t delta) override;

 protected:
  ~TkvFileStream() override;

 private:
  bool Refill();
  void EmptyBufferAt(int64_t position);

  TkvDataStream* FStream;
  int64_t FStart;
  int64_t FLength;
  bool FLimited;
  std::array<uint8_t, kBufferSize> FBuffer{};
  int FBufIndex = 0;
  int FBufCount = 0;
  int64_t FBufStart;
  int64_t FReadPos;
};
