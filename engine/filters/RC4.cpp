#include "filters/RC4.h"

#include <utility>

#include "streams/StreamExceptions.h"

TkvRC4::TkvRC4(std::span<const uint8_t> key) {
  if (key.size() < kMinKeyLength || key.size() > kMaxKeyLength) throw ExInvalidKeyLen();
  for (size_t i = 0; i < FState.size(); ++i) FState[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (size_t i = 0; i < FState.size(); ++i) {
    j = static_cast<uint8_t>(j + FState[i] + key[i % key.size()]);
    std::swap(FState[i], FState[j]);
  }
}

void TkvRC4::Crypt(std::span<const uint8_t> input, uint8_t* output) {
  uint8_t i = FI;
  uint8_t j = FJ;
  for (size_t n = 0; n < input.size(); ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + FState[i]);
    std::swap(FState[i], FState[j]);
    output[n] = input[n] ^ FState[static_cast<uint8_t>(FState[i] + FState[j])];
  }
  FI = i;
  FJ = j;
}

void TkvRC4::Crypt(std::span<uint8_t> data) {
  Crypt(data, data.data());
}

void TkvRC4::Apply(std::span<const uint8_t> key, std::span<uint8_t> data) {
  TkvRC4(key).Crypt(data);
}
