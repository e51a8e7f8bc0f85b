#include "filters/ASCIIHexStream.h"

#include "filters/PassThroughDecode.h"

TkvASCIIHexStream::TkvASCIIHexStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
