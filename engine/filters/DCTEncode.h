#pragma once

#include "streams/EncodeIntf.h"

// The DCT filter's encoder: the engine writes no JPEG data, so it encodes nothing.
class TkvDCTEncode : public TkvEncode {
 public:
  using TkvEncode::TkvEncode;
};
