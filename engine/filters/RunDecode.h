#pragma once

#include <cstdint>

#include "streams/ByteRun.h"
#include "streams/DecodeIntf.h"

// A decoder that decodes a run of bytes at a time (a group, a run, a row) and hands it
// out by the byte or in bulk before it decodes the next.
class TkvRunDecode : public TkvDecode {
 public:
  int PeekChar() override;
  int GetChar() override;
  int Read(uint8_t* bytes, int count) override;

 protected:
  explicit TkvRunDecode(TkvStream* source) : TkvDecode(source) {}

  // Decodes the next run and holds it in FRun; false at the end of the data.
  virtual bool DecodeRun() = 0;

  // The decoded bytes not yet handed out.
  TkvByteRun FRun;
};
