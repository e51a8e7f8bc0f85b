#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Object.h"

// The MD5 message digest (RFC 1321), fed incrementally: Init, any number of Update calls,
// then Final. The security handler derives document and object keys with it.
class TkvMD5 : public TkvObject {
 public:
  using TDigest = std::array<uint8_t, 16>;

  TkvMD5() { Init(); }

  // Starts a new digest.
  void Init();
  void Update(std::span<const uint8_t> data);
  void Update(std::string_view data);
  // Completes the digest of everything given since Init, and starts a new one.
  TDigest Final();

  // The digest of data in one call.
  static TDigest Digest(std::span<const uint8_t> data);
  static TDigest Digest(std::string_view data);

 private:
  static constexpr size_t kBlockSize = 64;

  // Mixes one 64-byte block into FState.
  void Transform(const uint8_t* block);

  std::array<uint32_t, 4> FState{};
  std::array<uint8_t, kBlockSize> FBuffer{};
  // Bytes in FBuffer waiting for a whole block.
  size_t FBuffered = 0;
  // Length of the message so far, in bytes.
  uint64_t FLength = 0;
};
