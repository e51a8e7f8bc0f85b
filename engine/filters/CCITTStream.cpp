#include "filters/CCITTStream.h"

#include "filters/CCITTDecode.h"
#include "filters/CCITTEncode.h"

TkvCCITTStream::TkvCCITTStream(TkvRefPtr<TkvStream> source, const TkvCCITTParams& params)
    : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvCCITTDecode>(FSource.Get(), params);
  FEncoder = std::make_unique<TkvCCITTEncode>(FSource.Get());
}
