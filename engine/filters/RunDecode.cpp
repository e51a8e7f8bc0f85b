#include "filters/RunDecode.h"

int TkvRunDecode::PeekChar() {
  return FRun.Peek([this] { return DecodeRun(); });
}

int TkvRunDecode::GetChar() {
  return FRun.Get([this] { return DecodeRun(); });
}

int TkvRunDecode::Read(uint8_t* bytes, int count) {
  return FRun.Read(bytes, count, [this] { return DecodeRun(); });
}
