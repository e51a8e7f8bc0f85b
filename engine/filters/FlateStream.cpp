#include "filters/FlateStream.h"

#include "filters/FlateDecode.h"
#include "filters/FlateEncode.h"

TkvFlateStream::TkvFlateStream(TkvRefPtr<TkvStream> source, const TkvPredictorParams& params)
    : TkvFilterStream(std::move(source)) {
  auto decoder = std::make_unique<TkvFlateDecode>(FSource.Get(), params);
  FFlate = decoder.get();
  FDecoder = std::move(decoder);
  FEncoder = std::make_unique<TkvFlateEncode>(FSource.Get());
}

// Straight to the decoder, whose class is known here: one call per byte, not two.
int TkvFlateStream::GetChar() {
  return FFlate->GetChar();
}

void TkvFlateStream::Close() {
  FFlate->Close();
  TkvFilterStream::Close();
}
