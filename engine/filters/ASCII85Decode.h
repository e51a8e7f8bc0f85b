#pragma once

#include <array>
#include <cstdint>

#include "streams/ByteRun.h"
#include "streams/DecodeIntf.h"

// Decodes ASCII base-85 data: groups of five characters "!".."u" give four bytes, "z"
// gives four zero bytes, whitespace is skipped and "~" ends the data. A final group of k
// characters (2..4) gives k - 1 bytes. Data cut short ends with the bytes decoded so far;
// nothing past "~" is read.
class TkvASCII85Decode : public TkvDecode {
 public:
  explicit TkvASCII85Decode(TkvStream* source) : TkvDecode(source) {}

  int PeekChar() override;
  int GetChar() override;
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;

 private:
  static constexpr int kGroupSize = 5;

  // Decodes the next group into FOut; false at the end of the data.
  bool DecodeGroup();

  std::array<uint8_t, kGroupSize> FGroup{};
  std::array<uint8_t, 4> FOut{};
  // The bytes of FOut not yet handed out.
  TkvByteRun FRun;
  bool FEOF = false;
};
