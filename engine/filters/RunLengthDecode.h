#pragma once

#include <array>
#include <cstdint>

#include "streams/ByteRun.h"
#include "streams/DecodeIntf.h"

// Decodes run-length encoded data: a length byte 0..127 is followed by length + 1 bytes
// to copy, a length byte 129..255 by one byte to repeat 257 - length times, and 128 marks
// the end of the data. One run at a time is held; nothing past the end marker is read.
class TkvRunLengthDecode : public TkvDecode {
 public:
  explicit TkvRunLengthDecode(TkvStream* source) : TkvDecode(source) {}

  int PeekChar() override;
  int GetChar() override;
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;

 private:
  static constexpr int kEndOfData = 128;
  static constexpr int kMaxRun = 128;

  // Decodes the next run into FBuffer; false at the end of the data.
  bool FillRun();
  // Reads count bytes to copy; true (a run missing bytes at the end is still a run).
  bool CopyRun(int count);
  // Reads the byte to repeat count times; false when the source has none.
  bool RepeatRun(int count);

  std::array<uint8_t, kMaxRun> FBuffer{};
  // The bytes of FBuffer not yet handed out.
  TkvByteRun FRun;
  bool FEOF = false;
};
