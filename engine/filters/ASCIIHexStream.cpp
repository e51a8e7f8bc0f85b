#include "filters/ASCIIHexStream.h"

#include "filters/ASCIIHexDecode.h"

// The decoder only reads the source; releasing it stays with this stream (ownsSource), so
// the chain keeps a single owner for every stream in it.
TkvASCIIHexStream::TkvASCIIHexStream(TkvStream* source, bool ownsSource)
    : TkvFilterStream(source, ownsSource) {
  FDecoder = std::make_unique<TkvASCIIHexDecode>(source);
}
