#include "filters/JPXStream.h"

#include "filters/JPXDecode.h"

TkvJPXStream::TkvJPXStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvJPXDecode>(source);
}
