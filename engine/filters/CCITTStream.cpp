#include "filters/CCITTStream.h"

#include "filters/CCITTDecode.h"
#include "filters/CCITTEncode.h"

TkvCCITTStream::TkvCCITTStream(TkvStream* source, bool ownsSource, const TkvCCITTParams& params)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvCCITTDecode>(source, params);
  FEncoder = std::make_unique<TkvCCITTEncode>(source);
}
