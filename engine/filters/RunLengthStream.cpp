#include "filters/RunLengthStream.h"

#include "filters/PassThroughDecode.h"

TkvRunLengthStream::TkvRunLengthStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
