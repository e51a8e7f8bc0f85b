/*
 * Searches lines for a pattern with the Knuth–Morris–Pratt method. The constructor prepares the
 * pattern and its failure table once; Find converts each line with the same CodePoints, so both
 * sides are folded alike, then scans it without stepping back. The starts table turns code point
 * positions back into UTF-16 offsets for the caller.
 */
#include "devices/TextMatcher.h"

#include <unicode/uchar.h>

namespace {

bool IsWordChar(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_ND_MASK | U_GC_M_MASK)) != 0;
}

}  // namespace

TkvTextMatcher::TkvTextMatcher(std::u16string_view searchString, int options)
    : FCaseSensitive((options & kCaseSensitive) != 0),
      FWholeWords((options & kWholeWords) != 0),
      FPattern(CodePoints(searchString, nullptr)) {
  // FFailure[i] is the length of the longest proper prefix of the pattern that also ends at i: for
  // "abab" it is 0, 0, 1, 2.
  FFailure.assign(FPattern.size(), 0);
  size_t k = 0;
  for (size_t i = 1; i < FPattern.size(); ++i) {
    while (k > 0 && FPattern[i] != FPattern[k]) k = FFailure[k - 1];
    if (FPattern[i] == FPattern[k]) ++k;
    FFailure[i] = k;
  }
}

std::u32string TkvTextMatcher::CodePoints(std::u16string_view text,
                                          std::vector<size_t>* starts) const {
  std::u32string points;
  points.reserve(text.size());
  if (starts) starts->clear();
  for (size_t i = 0; i < text.size();) {
    if (starts) starts->push_back(i);
    char32_t c = text[i++];
    // A lone surrogate stands for itself.
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and i moves past both
      // units.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    if (!FCaseSensitive)
      c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    points += c;
  }
  if (starts) starts->push_back(text.size());
  return points;
}

bool TkvTextMatcher::IsWordBoundary(const std::u32string& text, size_t start, size_t end) const {
  return (start == 0 || !IsWordChar(text[start - 1])) &&
         (end == text.size() || !IsWordChar(text[end]));
}

std::vector<TkvTextMatcher::TMatch> TkvTextMatcher::Find(std::u16string_view line) const {
  std::vector<TMatch> matches;
  // A code point takes at least one unit and folding is one to one, so a line with fewer units
  // than the pattern has code points cannot match.
  if (FPattern.empty() || line.size() < FPattern.size()) return matches;
  std::vector<size_t> starts;
  std::u32string text = CodePoints(line, &starts);
  size_t k = 0;  // pattern code points matched so far
  for (size_t i = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != FPattern[k]) k = FFailure[k - 1];
    if (text[i] == FPattern[k]) ++k;
    if (k < FPattern.size()) continue;
    size_t start = i + 1 - k;
    if (!FWholeWords || IsWordBoundary(text, start, i + 1)) {
      // The end entry in starts makes i + 1 valid at the line's last character. A match after a
      // surrogate pair at the line's start gets Start 2, not 1.
      matches.push_back({starts[start], starts[i + 1] - starts[start]});
      k = 0;  // the next match starts after this one
    } else {
      // A rejected match may overlap a good one, so the scan keeps the longest usable prefix: "a
      // a" in "ba a a" fails after the b but is found two characters later.
      k = FFailure[k - 1];
    }
  }
  return matches;
}
