#include "streams/DecodeIntf.h"

#include "base/CharClass.h"
#include "streams/ReadByteWise.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

int TkvDecode::Read(uint8_t* bytes, int count) {
  return ReadByteWise(bytes, count, [this] { return GetChar(); });
}

TkvStream& TkvDecode::SourceOrThrow() const {
  if (!FSource) throw ExInvalidStream();
  return *FSource;
}

int TkvDecode::NextNonWhiteChar() const {
  TkvStream& source = SourceOrThrow();
  int c;
  do {
    c = source.GetChar();
  } while (CharClass::IsWhite(c));
  return c;
}
