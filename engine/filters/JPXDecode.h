#pragma once

#include "filters/PassThroughDecode.h"

// The decoder of the JPEG 2000 filter stream: it hands the stored bytes on as they are, so
// that the image code decodes them as a whole and the writer copies them unchanged.
class TkvJPXDecode : public TkvPassThroughDecode {
 public:
  using TkvPassThroughDecode::TkvPassThroughDecode;
};
