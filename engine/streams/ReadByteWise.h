#pragma once

#include <cstdint>

// Stores what next() gives (a byte, or -1 at the end of the data) into bytes until count
// bytes are stored or the data ends; returns the number stored. The bulk read of readers
// that have no faster road than their byte-wise one.
template <typename Next>
int ReadByteWise(uint8_t* bytes, int count, Next&& next) {
  int stored = 0;
  while (stored < count) {
    const int c = next();
    if (c < 0) break;
    bytes[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}
