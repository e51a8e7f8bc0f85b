#include "filters/MD5.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-step additive constants: the integer part of 2^32 * |sin(i + 1)|.
constexpr std::array<uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left-rotation amounts, four per round.
constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

constexpr uint32_t RotateLeft(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

uint32_t LoadLittleEndian(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLittleEndian(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i, value >>= 8) p[i] = static_cast<uint8_t>(value);
}

}  // namespace

void TkvMD5::Init() {
  FState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  FBuffered = 0;
  FLength = 0;
}

void TkvMD5::Transform(const uint8_t* block) {
  std::array<uint32_t, 16> x;
  for (size_t i = 0; i < x.size(); ++i) x[i] = LoadLittleEndian(block + 4 * i);

  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    uint32_t f;
    int word;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        word = (5 * step + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        word = (3 * step + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        word = (7 * step) % 16;
        break;
    }
    const uint32_t sum = a + f + kSine[step] + x[word];
    a = d;
    d = c;
    c = b;
    b += RotateLeft(sum, kShift[round * 4 + step % 4]);
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

void TkvMD5::Update(std::span<const uint8_t> data) {
  if (data.empty()) return;  // an empty span may carry no pointer at all
  FLength += data.size();
  const uint8_t* p = data.data();
  size_t left = data.size();
  if (FBuffered > 0) {
    const size_t n = std::min(left, kBlockSize - FBuffered);
    std::memcpy(FBuffer.data() + FBuffered, p, n);
    FBuffered += n;
    p += n;
    left -= n;
    if (FBuffered < kBlockSize) return;
    Transform(FBuffer.data());
    FBuffered = 0;
  }
  for (; left >= kBlockSize; p += kBlockSize, left -= kBlockSize) Transform(p);
  if (left > 0) std::memcpy(FBuffer.data(), p, left);
  FBuffered = left;
}

void TkvMD5::Update(std::string_view data) {
  Update(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

TkvMD5::TDigest TkvMD5::Final() {
  // Padding: one 1 bit, zeros up to 56 bytes into a block, then the bit length (mod 2^64).
  const uint64_t bitLength = FLength * 8;
  std::array<uint8_t, kBlockSize> padding{};
  padding[0] = 0x80;
  const size_t padLength =
      FBuffered < kBlockSize - 8 ? kBlockSize - 8 - FBuffered : 2 * kBlockSize - 8 - FBuffered;
  Update(std::span(padding.data(), padLength));
  std::array<uint8_t, 8> lengthBytes;
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<uint8_t>(bitLength >> (8 * i));
  Update(lengthBytes);

  TDigest digest;
  for (size_t i = 0; i < FState.size(); ++i) StoreLittleEndian(FState[i], digest.data() + 4 * i);
  Init();
  return digest;
}

TkvMD5::TDigest TkvMD5::Digest(std::span<const uint8_t> data) {
  TkvMD5 md5;
  md5.Update(data);
  return md5.Final();
}

TkvMD5::TDigest TkvMD5::Digest(std::string_view data) {
  TkvMD5 md5;
  md5.Update(data);
  return md5.Final();
}
