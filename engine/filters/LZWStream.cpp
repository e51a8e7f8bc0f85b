#include "filters/LZWStream.h"

#include "filters/PassThroughDecode.h"

TkvLZWStream::TkvLZWStream(TkvStream* source, bool ownsSource, const TkvPredictorParams& params,
                           int earlyChange)
    : TkvFilterStream(source, ownsSource) {
  (void)params;
  (void)earlyChange;
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
