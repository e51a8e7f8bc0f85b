#include "filters/DCTStream.h"

#include "filters/PassThroughDecode.h"

TkvDCTStream::TkvDCTStream(TkvStream* source, bool ownsSource, int colorTransform)
    : TkvFilterStream(source, ownsSource) {
  (void)colorTransform;
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
