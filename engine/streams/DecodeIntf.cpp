#include "streams/DecodeIntf.h"

#include "streams/StreamExceptions.h"

int TkvDecode::Read(uint8_t* bytes, int count) {
  int stored = 0;
  while (stored < count) {
    int c = GetChar();
    if (c < 0) break;
    bytes[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}

TkvStream& TkvDecode::SourceOrThrow() const {
  if (!FSource) throw ExInvalidStream();
  return *FSource;
}
