#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finds a search string in lines of text. Matching works on Unicode code points: without the
// case-sensitive option both sides are compared after simple Unicode case folding, so that
// any script's letters match their other case. With the whole-words option a match must have
// no letter, digit or combining mark directly before or after it. Matches are found left to
// right and do not overlap; an empty search string finds nothing. The search takes time in
// proportion to the line and the search string together, whatever their content.
class TkvTextMatcher {
 public:
  // Option bits.
  static constexpr int kCaseSensitive = 1;
  static constexpr int kWholeWords = 2;

  // A match: its first UTF-16 unit in the line and its length in units.
  struct TMatch {
    size_t Start;
    size_t Length;
    bool operator==(const TMatch&) const = default;
  };

  TkvTextMatcher(std::u16string_view searchString, int options);

  std::vector<TMatch> Find(std::u16string_view line) const;
  bool Empty() const { return FPattern.empty(); }

 private:
  // Code points of text, folded unless the search is case-sensitive; starts receives the
  // UTF-16 index of each, with one more entry for the end.
  std::u32string CodePoints(std::u16string_view text, std::vector<size_t>* starts) const;
  bool IsWordBoundary(const std::u32string& text, size_t start, size_t end) const;

  bool FCaseSensitive;
  bool FWholeWords;
  std::u32string FPattern;
  // Knuth–Morris–Pratt failure function of the pattern.
  std::vector<size_t> FFailure;
};
