#pragma once

#include <array>
#include <cstdint>

#include "filters/JpegBitReader.h"

// A Huffman table of a JPEG image, decoded canonically: for each code length 1..16 the
// first code, the index of its first symbol and the number of codes. Codes up to
// kLookupBits long are found with one table lookup; for AC tables a second lookup also
// takes in the magnitude bits when code and magnitude fit in those bits together.
class TkvJpegHuffmanTable {
 public:
  static constexpr int kLookupBits = 9;

  // A run/size symbol whose magnitude is already read and extended.
  struct TkvFastAC {
    int16_t Value;
    uint8_t Run;
    // Code plus magnitude bits; 0 when the lookahead does not hold both.
    uint8_t Length;
  };

  // Builds the table from a DHT segment's 16 code counts and its symbols (count of them,
  // at most 256); false when the codes do not fit their lengths.
  bool Build(const std::array<uint8_t, 16>& counts, const uint8_t* symbols, int count);
  bool Defined() const { return FDefined; }

  // Decodes one symbol; -1 when no code of up to 16 bits matches. The reader must hold
  // at least 16 bits.
  int Decode(TkvJpegBitReader& bits) const {
    uint16_t entry = FLookup[bits.PeekBits(kLookupBits)];
    if (entry != 0) {
      bits.SkipBits(entry >> 8);
      return entry & 0xFF;
    }
    return DecodeLong(bits);
  }
  const TkvFastAC& FastAC(TkvJpegBitReader& bits) const {
    return FFastAC[bits.PeekBits(kLookupBits)];
  }

 private:
  int DecodeLong(TkvJpegBitReader& bits) const;
  void BuildLookups();

  bool FDefined = false;
  // Indexed by code length 1..16.
  std::array<int32_t, 17> FFirstCode{};
  std::array<int32_t, 17> FFirstIndex{};
  std::array<int32_t, 17> FCount{};
  std::array<uint8_t, 256> FSymbols{};
  // (length << 8) | symbol for every lookahead that starts with a short code, else 0.
  std::array<uint16_t, 1 << kLookupBits> FLookup{};
  std::array<TkvFastAC, 1 << kLookupBits> FFastAC{};
};
