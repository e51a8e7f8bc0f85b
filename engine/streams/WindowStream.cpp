#include "streams/WindowStream.h"

int TkvWindowStream::Write(const uint8_t* buffer, int count) {
  return static_cast<int>(FStream->Write(buffer, count));
}
