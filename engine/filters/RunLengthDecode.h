#pragma once

#include <array>
#include <cstdint>

#include "filters/RunDecode.h"

// Decodes run-length encoded data: a length byte 0..127 is followed by length + 1 bytes
// to copy, a length byte 129..255 by one byte to repeat 257 - length times, and 128 marks
// the end of the data. One run at a time is held; nothing past the end marker is read.
class TkvRunLengthDecode : public TkvRunDecode {
 public:
  explicit TkvRunLengthDecode(TkvStream* source) : TkvRunDecode(source) {}

  void Reset() override;

 private:
  static constexpr int kEndOfData = 128;
  static constexpr int kMaxRun = 128;

  // Decodes the next run into FBuffer; false at the end of the data.
  bool DecodeRun() override;
  // Reads count bytes to copy; true (a run missing bytes at the end is still a run).
  bool CopyRun(int count);
  // Reads the byte to repeat count times; false when the source has none.
  bool RepeatRun(int count);

  std::array<uint8_t, kMaxRun> FBuffer{};
  bool FEOF = false;
};
