#include "filters/FlateStream.h"

#include "filters/FlateDecode.h"
#include "filters/FlateEncode.h"

TkvFlateStream::TkvFlateStream(TkvStream* source, bool ownsSource, const TkvPredictorParams& params)
    : TkvFilterStream(source, ownsSource) {
  auto decoder = std::make_unique<TkvFlateDecode>(source, params);
  FFlate = decoder.get();
  FDecoder = std::move(decoder);
  FEncoder = std::make_unique<TkvFlateEncode>(source);
}

// Straight to the decoder, whose class is known here: one call per byte, not two.
int TkvFlateStream::GetChar() {
  return FFlate->GetChar();
}

void TkvFlateStream::Close() {
  FFlate->Close();
  TkvFilterStream::Close();
}
