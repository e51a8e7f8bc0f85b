#include "filters/ASCII85Stream.h"

#include "filters/ASCII85Decode.h"

TkvASCII85Stream::TkvASCII85Stream(TkvRefPtr<TkvStream> source)
    : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvASCII85Decode>(FSource.Get());
}
