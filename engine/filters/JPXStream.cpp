#include "filters/JPXStream.h"

#include "filters/JPXDecode.h"

TkvJPXStream::TkvJPXStream(TkvRefPtr<TkvStream> source) : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvJPXDecode>(FSource.Get());
}
