#pragma once

#include <string>
#include <string_view>

// Run-length encoding as RunLengthDecode reads it: runs of 2 to 128 equal bytes become a
// length byte 257 - n and the byte; other bytes go in literal groups of up to 128 after a
// length byte n - 1; the data end with 128.
class TkvRunLengthEncode {
 public:
  static std::string Encode(std::string_view data);
};
