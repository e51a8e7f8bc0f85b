#pragma once

#include <array>
#include <cstdint>

// One entry of a code look-up table, indexed by the next bits of the data: what the code
// that starts those bits means, and its length in bits (0 when no code starts there).
struct TkvCCITTCode {
  int16_t Value;
  uint8_t Bits;
};

// The modes of two-dimensional coding (ITU-T T.4 table 4). The vertical modes come first,
// so that a vertical mode's value minus kV0 is the offset of a1 from b1.
enum TkvCCITTMode : int16_t {
  kVL3,
  kVL2,
  kVL1,
  kV0,
  kVR1,
  kVR2,
  kVR3,
  kPass,
  kHorizontal,
};

// The code tables of ITU-T T.4 (one-dimensional run lengths and two-dimensional modes),
// as direct look-up tables. A run table maps to the run length of a terminating code
// (0..63) or a make-up code (64..2560); the extended make-up codes (1792..2560) are in both
// colours' tables. The EOL code is in none of them: callers recognise it themselves.
namespace CCITTCodes {

// How many bits each table is indexed by: the longest code of the table.
constexpr int kWhiteBits = 12;
constexpr int kBlackBits = 13;
constexpr int kModeBits = 7;

extern const std::array<TkvCCITTCode, 1 << kWhiteBits> kWhiteRuns;
extern const std::array<TkvCCITTCode, 1 << kBlackBits> kBlackRuns;
extern const std::array<TkvCCITTCode, 1 << kModeBits> kModes;

}  // namespace CCITTCodes
