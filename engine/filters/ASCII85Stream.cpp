#include "filters/ASCII85Stream.h"

#include "filters/ASCII85Decode.h"

TkvASCII85Stream::TkvASCII85Stream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvASCII85Decode>(source);
}
