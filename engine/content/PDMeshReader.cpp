#include "content/PDMeshReader.h"

#include <algorithm>

bool TkvPDMeshReader::Read(int bits, uint32_t& value) {
  value = 0;
  if (bits < 1 || bits > 32 || FBitPos + static_cast<uint64_t>(bits) > FData.size() * 8) {
    return false;
  }
  uint64_t result = 0;
  for (int left = bits; left > 0;) {
    auto byte = static_cast<unsigned char>(FData[FBitPos / 8]);
    int offset = static_cast<int>(FBitPos % 8);
    int take = std::min(8 - offset, left);
    uint32_t part = (byte >> (8 - offset - take)) & ((1u << take) - 1);
    result = (result << take) | part;
    left -= take;
    FBitPos += static_cast<uint64_t>(take);
  }
  value = static_cast<uint32_t>(result);
  return true;
}

bool TkvPDMeshReader::ReadDecoded(int bits, double low, double high, double& value) {
  uint32_t raw = 0;
  if (!Read(bits, raw)) return false;
  double largest = static_cast<double>((uint64_t{1} << bits) - 1);
  value = low + raw * (high - low) / largest;
  return true;
}
