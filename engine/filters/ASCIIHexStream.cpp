#include "filters/ASCIIHexStream.h"

#include "filters/ASCIIHexDecode.h"

TkvASCIIHexStream::TkvASCIIHexStream(TkvRefPtr<TkvStream> source)
    : TkvFilterStream(std::move(source)) {
  FDecoder = std::make_unique<TkvASCIIHexDecode>(FSource.Get());
}
