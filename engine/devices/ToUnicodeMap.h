#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fonts/RangeIndex.h"

class TkvPSTokenizer;

// A font's ToUnicode CMap read for its text: every destination is kept whole as UTF-16 text, so
// that a ligature maps to its letters, a character beyond the Basic Multilingual Plane to its
// surrogate pair, and an empty destination to no text at all. Entries that are not well formed
// are skipped; the rest of the map stands.
class TkvToUnicodeMap {
 public:
  explicit TkvToUnicodeMap(std::string_view cmapText);

  // The text of code (the bytes of the character code read big-endian); nullopt when the map
  // has no entry for it. Single mappings win over ranges; of several, the last one wins.
  std::optional<std::u16string> Lookup(int64_t code) const;
  bool Empty() const { return FChars.empty() && FRanges.empty(); }

 private:
  struct TRange {
    int64_t First;
    int64_t Last;
    std::u16string Start;  // the text of First; each following code adds one to its last unit
  };

  void ReadChars(TkvPSTokenizer& tokenizer);
  void ReadRanges(TkvPSTokenizer& tokenizer);
  void ReadRangeArray(TkvPSTokenizer& tokenizer, int64_t first, int64_t last);

  std::unordered_map<int64_t, std::u16string> FChars;
  std::vector<TRange> FRanges;
  TkvRangeIndex FRangeIndex;
};
