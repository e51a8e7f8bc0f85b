#pragma once

#include <cstdint>

#include "streams/DecodeIntf.h"

// Decodes ASCII hexadecimal data: pairs of hex digits, whitespace anywhere, ">" at the
// end. Damage is tolerated: a character that is not a hex digit counts as 0, an odd
// final digit is completed with 0, and data without ">" ends with the source. Nothing
// past ">" is read, so the data may be followed by more content (inline images).
class TkvASCIIHexDecode : public TkvDecode {
 public:
  explicit TkvASCIIHexDecode(TkvStream* source) : TkvDecode(source) {}

  int PeekChar() override;
  int GetChar() override;
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;

 private:
  // Decodes the next byte from the source; -1 at the end of the data.
  int DecodeByte();
  // The next source byte that is not whitespace; -1 at the end of the source.
  int NextSignificantChar();

  // The byte PeekChar decoded and GetChar has not yet handed out; -1 when none.
  int FLookahead = -1;
  bool FEOF = false;
};
