#include "filters/LZWStream.h"

#include "filters/LZWDecode.h"

TkvLZWStream::TkvLZWStream(TkvRefPtr<TkvStream> source, const TkvPredictorParams& params,
                           int earlyChange)
    : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvLZWDecode>(FSource.Get(), params, earlyChange);
  // Nothing writes LZW data: the encoder keeps the neutral defaults.
  FEncoder = std::make_unique<TkvEncode>(FSource.Get());
}
