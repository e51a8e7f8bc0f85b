#pragma once

#include <cstdint>

#include "filters/RunDecode.h"

// Decodes ASCII hexadecimal data: pairs of hex digits, whitespace anywhere, ">" at the
// end. Damage is tolerated: a character that is not a hex digit counts as 0, an odd
// final digit is completed with 0, and data without ">" ends with the source. Nothing
// past ">" is read, so the data may be followed by more content (inline images).
class TkvASCIIHexDecode : public TkvRunDecode {
 public:
  explicit TkvASCIIHexDecode(TkvStream* source) : TkvRunDecode(source) {}

  void Reset() override;

 private:
  // Decodes the next byte from the source; -1 at the end of the data.
  int DecodeByte();
  // Decodes the next byte into FByte; false at the end of the data.
  bool DecodeRun() override;

  // The last byte decoded; FRun holds it until it is handed out.
  uint8_t FByte = 0;
  bool FEOF = false;
};
