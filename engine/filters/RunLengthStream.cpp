#include "filters/RunLengthStream.h"

#include "filters/RunLengthDecode.h"

TkvRunLengthStream::TkvRunLengthStream(TkvRefPtr<TkvStream> source)
    : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvRunLengthDecode>(FSource.Get());
}
