/*
 * Reads a ToUnicode CMap into two stores: single codes in a hash map and ranges in a list with a
 * search index over it. The constructor walks the tokens, hands each bfchar or bfrange section to
 * its reader, and builds the index once the ranges are complete. Lookup tries the single codes
 * first, then the ranges. The helpers above the class turn tokens into codes and text, and return
 * nullopt for a malformed token so that its entry can be dropped.
 */
#include "devices/ToUnicodeMap.h"

#include "devices/CharUnicode.h"
#include "fonts/PSTokenizer.h"
#include "objects/HexDigits.h"

namespace {

// Codes take one to four bytes.
constexpr size_t kMaxCodeDigits = 8;

bool IsHexToken(std::string_view token) {
  return token.size() >= 2 && token.front() == '<' && token.back() == '>';
}

// The bytes of a hexadecimal token (an odd last digit stands for its high half).
std::optional<std::string> HexBytes(std::string_view token) {
  if (!IsHexToken(token)) return std::nullopt;
  std::string_view digits = token.substr(1, token.size() - 2);
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    int high = HexDigitValue(digits[i]);
    // <123> is read as the bytes 12 30, the missing digit counting as 0.
    int low = i + 1 < digits.size() ? HexDigitValue(digits[i + 1]) : 0;
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<int64_t> CodeOf(std::string_view token) {
  // The size is unsigned, so for a token shorter than two characters the subtraction wraps to a
  // huge number and the first test refuses it. The empty token <> is refused by the second.
  if (token.size() - 2 > kMaxCodeDigits || token.size() <= 2) return std::nullopt;
  std::optional<std::string> bytes = HexBytes(token);
  if (!bytes) return std::nullopt;
  int64_t code = 0;
  // The bytes are read big-endian: <0102> gives 258. The byte count is not kept, so <41> and
  // <0041> are the same code, 65. Without the cast, bytes above 7F could count as negative.
  for (char byte : *bytes) code = code * 256 + static_cast<unsigned char>(byte);
  return code;
}

// A destination: UTF-16BE in a hexadecimal token (a lone byte stands for itself), or a glyph
// name.
std::optional<std::u16string> TextOf(std::string_view token) {
  if (!token.empty() && token.front() == '/') {
    return TkvCharUnicode::GlyphNameText(token.substr(1), false);
  }
  std::optional<std::string> bytes = HexBytes(token);
  if (!bytes) return std::nullopt;
  std::u16string text;
  // With an odd number of bytes the first becomes a unit by itself and the rest are paired: <41>
  // gives "A", and <410042> gives "AB". An empty token gives empty text, which is a valid
  // destination and not a failure.
  size_t i = bytes->size() % 2;
  if (i) text += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[0]));
  for (; i < bytes->size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) * 256 +
                                  static_cast<unsigned char>((*bytes)[i + 1]));
  }
  return text;
}

}  // namespace

TkvToUnicodeMap::TkvToUnicodeMap(std::string_view cmapText) {
  TkvPSTokenizer tokenizer(cmapText);
  std::string token;
  while (tokenizer.NextToken(token) && token != "endcmap") {
    if (token == "beginbfchar") {
      ReadChars(tokenizer);
    } else if (token == "beginbfrange") {
      ReadRanges(tokenizer);
    }
  }
  // The index answers with positions in FRanges, so it is built after the last range is added;
  // changing the list later would leave it out of date.
  FRangeIndex.Build(
      FRanges.size(),
      [this](size_t i) { return std::make_pair(FRanges[i].First, FRanges[i].Last); },
      TkvRangeIndex::TkvOverlap::olLastWins);
}

void TkvToUnicodeMap::ReadChars(TkvPSTokenizer& tokenizer) {
  std::string code, destination;
  while (tokenizer.NextToken(code) && code != "endbfchar" && tokenizer.NextToken(destination) &&
         destination != "endbfchar") {
    std::optional<int64_t> value = CodeOf(code);
    std::optional<std::u16string> text = TextOf(destination);
    // Assignment replaces an earlier entry, which is what makes the last of several mappings win.
    if (value && text) FChars[*value] = std::move(*text);
  }
}

void TkvToUnicodeMap::ReadRanges(TkvPSTokenizer& tokenizer) {
  std::string firstToken, lastToken, destination;
  while (tokenizer.NextToken(firstToken) && firstToken != "endbfrange" &&
         tokenizer.NextToken(lastToken) && tokenizer.NextToken(destination)) {
    std::optional<int64_t> first = CodeOf(firstToken), last = CodeOf(lastToken);
    // An opening bracket comes as a token of its own, and the elements after it are still unread
    // in the tokenizer.
    if (destination == "[") {
      if (first && last) ReadRangeArray(tokenizer, *first, *last);
      continue;
    }
    std::optional<std::u16string> start = TextOf(destination);
    // A reversed range is dropped here, so First <= Last holds for each stored range.
    if (first && last && start && *first <= *last) {
      FRanges.push_back({*first, *last, std::move(*start)});
    }
  }
}

// "first last [dest dest ...]": first, first + 1, ... map to the elements one by one.
void TkvToUnicodeMap::ReadRangeArray(TkvPSTokenizer& tokenizer, int64_t first, int64_t last) {
  std::string element;
  int64_t code = first;
  while (tokenizer.NextToken(element) && element != "]") {
    std::optional<std::u16string> text = TextOf(element);
    // Elements past last are still read, up to the closing bracket, but not stored. These entries
    // go into FChars and so take precedence over plain ranges.
    if (text && code <= last) FChars[code] = std::move(*text);
    // The code advances even when an element was skipped, so a bad second element in a range from
    // 5 to 7 leaves 6 unmapped and the third still belongs to 7.
    ++code;
  }
}

std::optional<std::u16string> TkvToUnicodeMap::Lookup(int64_t code) const {
  if (auto found = FChars.find(code); found != FChars.end()) return found->second;
  int64_t index = FRangeIndex.Find(code);
  if (index < 0) return std::nullopt;
  const TRange& range = FRanges[static_cast<size_t>(index)];
  std::u16string text = range.Start;
  // With First 0x20 and Start "A", code 0x23 gives "D". Earlier units stay as they are, and the
  // test keeps back() from being called on empty text.
  if (!text.empty()) text.back() = static_cast<char16_t>(text.back() + (code - range.First));
  return text;
}
