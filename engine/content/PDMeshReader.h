#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"

// Reads the packed values of a mesh shading's data: fields of 1 to 32 bits, most
// significant bit first, with no alignment between them.
class TkvPDMeshReader : public TkvObject {
 public:
  explicit TkvPDMeshReader(std::string data) : FData(std::move(data)) {}

  // The next field of bits width; false (and 0) once the data cannot fill it.
  bool Read(int bits, uint32_t& value);
  // The next field mapped from 0 ... 2^bits − 1 onto low ... high.
  bool ReadDecoded(int bits, double low, double high, double& value);

 private:
  std::string FData;
  uint64_t FBitPos = 0;
};
