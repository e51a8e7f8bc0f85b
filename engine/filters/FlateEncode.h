#pragma once

#include "streams/EncodeIntf.h"

// Compresses into zlib data (header, deflate data, Adler-32) through the zlib library,
// at compression level 1 unless told otherwise. A library failure raises ExCompressionError.
class TkvFlateEncode : public TkvEncode {
 public:
  using TkvEncode::TkvEncode;

  // Compresses the whole of the source's data stream, from its start, into the target's
  // data stream (count is not used); returns the size of the target's data stream.
  int EncodeTo(TkvStream* target, int count) override;
  // Compresses count bytes of data and writes the compressed bytes to the source stream;
  // returns the number of compressed bytes.
  int Encode(const uint8_t* data, int count) override;
  // zlib's level, 0 (stored) to 9 (smallest).
  void SetLevel(int level) { FLevel = level; }

 private:
  int FLevel = 1;
};
