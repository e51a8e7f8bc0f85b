#pragma once

#include <cstdint>

class TkvStream;

// Reads fax data as a string of bits, the most significant bit of each byte first. Bytes
// are pulled from the source only when a look-up needs them, so the source is never read
// more than three bytes ahead of the decoder (inline images depend on that). Past the end
// of the source the bits read as zeros; a look-up reports the end only when no real bit
// is left.
class TkvCCITTBitReader {
 public:
  static constexpr int kEnd = -1;

  explicit TkvCCITTBitReader(TkvStream* source) : FSource(source) {}

  // Forgets the buffered bits; reading goes on from where the source stands.
  void Clear();
  // The next n bits (1..24) without consuming them, padded with zero bits past the end of
  // the data; kEnd when no bit is left.
  int Peek(int n) {
    if (FCount < n) Fill(n);
    if (FCount == 0) return kEnd;
    const uint64_t mask = (uint64_t{1} << n) - 1;
    if (FCount >= n) return static_cast<int>((FBuffer >> (FCount - n)) & mask);
    return static_cast<int>((FBuffer << (n - FCount)) & mask);
  }
  // Whether at least n (1..24) bits of real data are left.
  bool Has(int n) {
    if (FCount < n) Fill(n);
    return FCount >= n;
  }
  // Consumes n bits, or what is left when that is fewer.
  void Skip(int n) { FCount = n < FCount ? FCount - n : 0; }
  // Whether consuming n buffered bits would leave the reader on a byte boundary.
  bool EndsOnByte(int n) const { return (FCount - n) % 8 == 0; }
  // Whether the bits left in the current byte are all 0.
  bool RestOfByteIsZero() { return FCount % 8 == 0 || Peek(FCount % 8) == 0; }
  // Drops the bits left in the current byte, so that reading goes on at a byte boundary.
  void AlignToByte() { FCount -= FCount % 8; }

 private:
  // Pulls bytes until n bits are buffered or the source has ended.
  void Fill(int n);

  TkvStream* FSource;
  uint64_t FBuffer = 0;
  int FCount = 0;
  bool FSourceEnded = false;
};
