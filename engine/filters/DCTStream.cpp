#include "filters/DCTStream.h"

#include <memory>

#include "filters/DCTDecode.h"
#include "filters/DCTEncode.h"

TkvDCTStream::TkvDCTStream(TkvRefPtr<TkvStream> source, int colorTransform)
    : TkvFilterStream(std::move(source)) {
  auto decoder = std::make_unique<TkvDCTDecode>(FSource.Get(), colorTransform);
  FDCTDecoder = decoder.get();
  FDecoder = std::move(decoder);
  FEncoder = std::make_unique<TkvDCTEncode>(FSource.Get());
}
