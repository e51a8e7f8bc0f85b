#pragma once

#include <cstdint>

#include "base/Object.h"

class TkvStream;

// The encoder contract: an encoder reads its source (not owned) and writes the encoded
// form to a target stream.
class TkvEncodeBase : public TkvObject {
 public:
  // Encodes the source into target; returns the number of bytes written.
  virtual int EncodeTo(TkvStream* target, int count) = 0;
  // Encodes count bytes of data; returns the number of bytes produced.
  virtual int Encode(const uint8_t* data, int count) = 0;
};

// An encoder with neutral defaults; the base of every encoder.
class TkvEncode : public TkvEncodeBase {
 public:
  explicit TkvEncode(TkvStream* source) : FSource(source) {}

  int EncodeTo(TkvStream*, int) override { return 0; }
  int Encode(const uint8_t*, int) override { return 0; }

 protected:
  TkvStream* FSource;
};
