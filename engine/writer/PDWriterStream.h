#pragma once

#include <cstdint>
#include <vector>

#include "streams/DataStream.h"
#include "streams/Stream.h"

// The byte stream a save writes through: it gathers the many small pieces of object text
// into large writes to the output data stream, and counts what was written, which gives the
// offsets of the cross-reference table. Create it with new and hold it in a TkvRefPtr.
class TkvPDWriterStream : public TkvStream {
 public:
  explicit TkvPDWriterStream(TkvDataStream& output);

  int Write(const uint8_t* buffer, int count) override;
  int PeekChar() override { return -1; }
  int GetChar() override { return -1; }
  // The number of bytes written so far (buffered ones included).
  int64_t GetPosition() override { return FWritten; }
  TkvStream* GetBaseStream() override { return this; }
  int64_t GetSize() override { return FWritten; }
  void Reset() override {}
  void Seek(int64_t, TkvSeekOrigin) override {}
  TkvStreamKind GetKind() override { return TkvStreamKind::skOther; }

  // Hands the buffered bytes to the output; raises ExWriteFailed when it takes fewer.
  void Flush();

 protected:
  ~TkvPDWriterStream() override = default;

 private:
  void Pass(const uint8_t* bytes, int64_t count);

  TkvDataStream& FOutput;
  std::vector<uint8_t> FBuffer;
  int64_t FWritten = 0;
};
