#include "filters/DCTStream.h"

#include <memory>

#include "filters/DCTDecode.h"
#include "filters/DCTEncode.h"

TkvDCTStream::TkvDCTStream(TkvStream* source, bool ownsSource, int colorTransform)
    : TkvFilterStream(source, ownsSource) {
  auto decoder = std::make_unique<TkvDCTDecode>(source, colorTransform);
  FDCTDecoder = decoder.get();
  FDecoder = std::move(decoder);
  FEncoder = std::make_unique<TkvDCTEncode>(source);
}
