#include "filters/CCITTStream.h"

#include "filters/PassThroughDecode.h"

TkvCCITTStream::TkvCCITTStream(TkvStream* source, bool ownsSource, const TkvCCITTParams& params)
    : TkvFilterStream(source, ownsSource) {
  (void)params;
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
