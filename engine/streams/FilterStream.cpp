#include "streams/FilterStream.h"

#include "streams/StreamExceptions.h"

int TkvFilterStream::ReadBuffer(uint8_t* bytes, int count) {
  if (count <= 0) return 0;
  // Filters without a decoder serve their bytes through their own GetChar.
  return FDecoder ? FDecoder->Read(bytes, count) : TkvStream::ReadBuffer(bytes, count);
}

int TkvFilterStream::WriteString(std::string_view s) {
  if (!FEncoder) return 0;
  return FEncoder->Encode(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

int TkvFilterStream::EncodeTo(TkvStream* target, int count) {
  return FEncoder ? FEncoder->EncodeTo(target, count) : 0;
}

bool TkvFilterStream::Authenticate(TkvEncryptionSettings& settings, const std::string& password) {
  return FDecoder ? FDecoder->Authenticate(settings, password) : false;
}
