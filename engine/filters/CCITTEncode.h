#pragma once

#include "streams/EncodeIntf.h"

// The encoder of the CCITT fax filter. The engine never writes fax data: encoding writes
// nothing and returns 0.
class TkvCCITTEncode : public TkvEncode {
 public:
  using TkvEncode::TkvEncode;
};
