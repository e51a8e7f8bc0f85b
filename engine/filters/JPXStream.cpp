#include "filters/JPXStream.h"

#include "filters/PassThroughDecode.h"

TkvJPXStream::TkvJPXStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvPassThroughDecode>(source);
}
