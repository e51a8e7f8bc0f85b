#pragma once

#include <array>
#include <cstdint>

#include "filters/RunDecode.h"

// Decodes ASCII base-85 data: groups of five characters "!".."u" give four bytes, "z"
// gives four zero bytes, whitespace is skipped and "~" ends the data. A final group of k
// characters (2..4) gives k - 1 bytes. Data cut short ends with the bytes decoded so far;
// nothing past "~" is read.
class TkvASCII85Decode : public TkvRunDecode {
 public:
  explicit TkvASCII85Decode(TkvStream* source) : TkvRunDecode(source) {}

  void Reset() override;

 private:
  static constexpr int kGroupSize = 5;

  // Decodes the next group into FOut; false at the end of the data.
  bool DecodeRun() override;

  std::array<uint8_t, kGroupSize> FGroup{};
  std::array<uint8_t, 4> FOut{};
  bool FEOF = false;
};
