#include "filters/FlateStream.h"

#include "filters/PassThroughDecode.h"

TkvFlateStream::TkvFlateStream(TkvStream* source, bool ownsSource, const TkvPredictorParams& params)
    : TkvFilterStream(source, ownsSource) {
  (void)params;
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
