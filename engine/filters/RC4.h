#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Object.h"

// The RC4 stream cipher: a key schedule, then a keystream that is XORed over the data.
// Encrypting and decrypting are the same operation. The keystream continues across Crypt
// calls, so data may be processed in pieces.
class TkvRC4 : public TkvObject {
 public:
  static constexpr size_t kMinKeyLength = 1;
  static constexpr size_t kMaxKeyLength = 256;

  // Runs the key schedule; raises ExInvalidKeyLen for a key shorter than 1 or longer
  // than 256 bytes.
  explicit TkvRC4(std::span<const uint8_t> key);

  // XORs data in place with the next data.size() keystream bytes.
  void Crypt(std::span<uint8_t> data);
  // XORs input with the keystream into output, which holds at least input.size() bytes
  // and may be input itself.
  void Crypt(std::span<const uint8_t> input, uint8_t* output);

  // A fresh key schedule and one pass over data: how each object is encrypted or
  // decrypted.
  static void Apply(std::span<const uint8_t> key, std::span<uint8_t> data);

 private:
  std::array<uint8_t, 256> FState;
  uint8_t FI = 0;
  uint8_t FJ = 0;
};
