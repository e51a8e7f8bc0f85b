#include "filters/LZWStream.h"

#include "filters/LZWDecode.h"

TkvLZWStream::TkvLZWStream(TkvStream* source, bool ownsSource, const TkvPredictorParams& params,
                           int earlyChange)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvLZWDecode>(source, params, earlyChange);
  // Nothing writes LZW data: the encoder keeps the neutral defaults.
  FEncoder = std::make_unique<TkvEncode>(source);
}
