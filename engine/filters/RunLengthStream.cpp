#include "filters/RunLengthStream.h"

#include "filters/RunLengthDecode.h"

TkvRunLengthStream::TkvRunLengthStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvRunLengthDecode>(source);
}
