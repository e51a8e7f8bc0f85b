#include "filters/JpegHuffmanTable.h"

#include <algorithm>

bool TkvJpegHuffmanTable::Build(const std::array<uint8_t, 16>& counts, const uint8_t* symbols,
                                int count) {
  FDefined = false;
  int32_t code = 0;
  int index = 0;
  for (int len = 1; len <= 16; ++len) {
    int n = counts[len - 1];
    FFirstCode[len] = code;
    FFirstIndex[len] = index;
    FCount[len] = n;
    code += n;
    index += n;
    // The last code of this length must still fit in len bits.
    if (index > count || code > (1 << len)) return false;
    code <<= 1;
  }
  std::copy(symbols, symbols + count, FSymbols.begin());
  BuildLookups();
  FDefined = true;
  return true;
}

void TkvJpegHuffmanTable::BuildLookups() {
  FLookup.fill(0);
  FFastAC.fill(TkvFastAC{0, 0, 0});
  for (int len = 1; len <= kLookupBits; ++len) {
    int spare = kLookupBits - len;
    for (int i = 0; i < FCount[len]; ++i) {
      int symbol = FSymbols[FFirstIndex[len] + i];
      int first = (FFirstCode[len] + i) << spare;
      for (int fill = 0; fill < (1 << spare); ++fill) {
        FLookup[first + fill] = static_cast<uint16_t>((len << 8) | symbol);
      }
    }
  }
  for (int look = 0; look < (1 << kLookupBits); ++look) {
    int len = FLookup[look] >> 8;
    int size = FLookup[look] & 15;
    if (len == 0 || size == 0 || len + size > kLookupBits) continue;
    int magnitude = (look >> (kLookupBits - len - size)) & ((1 << size) - 1);
    int value = magnitude < (1 << (size - 1)) ? magnitude - (1 << size) + 1 : magnitude;
    FFastAC[look] =
        TkvFastAC{static_cast<int16_t>(value), static_cast<uint8_t>((FLookup[look] & 0xFF) >> 4),
                  static_cast<uint8_t>(len + size)};
  }
}

int TkvJpegHuffmanTable::DecodeLong(TkvJpegBitReader& bits) const {
  for (int len = kLookupBits + 1; len <= 16; ++len) {
    uint32_t offset = bits.PeekBits(len) - static_cast<uint32_t>(FFirstCode[len]);
    if (offset < static_cast<uint32_t>(FCount[len])) {
      bits.SkipBits(len);
      return FSymbols[FFirstIndex[len] + offset];
    }
  }
  return -1;
}
