#include "fonts/PDCMapParser.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "fonts/CMapExceptions.h"
#include "fonts/PSTokenizer.h"

namespace {

// Numbers are held well inside 64 bits so that "one past" a range never overflows.
constexpr int64_t kNumberLimit = int64_t{1} << 60;
constexpr size_t kMaxSignificantHexDigits = 15;

bool IsHexToken(std::string_view token) {
  return token.size() >= 2 && token.front() == '<' && token.back() == '>';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the hexadecimal digits; raises for an empty, malformed or too long run.
int64_t HexValue(std::string_view digits) {
  if (digits.empty()) throw ExCMapConvertError();
  int64_t value = 0;
  size_t significant = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0) throw ExCMapConvertError();
    if (value != 0 || digit != 0) ++significant;
    if (significant > kMaxSignificantHexDigits) throw ExCMapConvertError();
    value = value * 16 + digit;
  }
  return value;
}

int64_t DecimalValue(std::string_view token) {
  int64_t value = 0;
  const char* end = token.data() + token.size();
  auto [ptr, error] = std::from_chars(token.data(), end, value);
  if (error != std::errc() || ptr != end || value >= kNumberLimit || value <= -kNumberLimit) {
    throw ExCMapConvertError();
  }
  return value;
}

// A range bound or destination: a hexadecimal token gives the value of all its digits.
int64_t NumberValue(std::string_view token) {
  if (IsHexToken(token)) return HexValue(token.substr(1, token.size() - 2));
  return DecimalValue(token);
}

// A single mapping's code or value: a hexadecimal token gives the value of its first four
// digits (a shorter token its own value), which is the first UTF-16 unit of a destination.
int64_t SingleValue(std::string_view token) {
  if (IsHexToken(token)) return HexValue(token.substr(1, std::min<size_t>(token.size() - 2, 4)));
  return DecimalValue(token);
}

int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string StripParentheses(std::string value) {
  if (!value.empty() && value.front() == '(') value.erase(0, 1);
  if (!value.empty() && value.back() == ')') value.pop_back();
  return value;
}

bool EndsRanges(std::string_view token) {
  return token == "endcidrange" || token == "endbfrange";
}

bool EndsChars(std::string_view token) {
  return token == "endcidchar" || token == "endbfchar";
}

}  // namespace

TkvPDCMapParser::TkvPDCMapParser(std::string_view text) {
  TkvPSTokenizer tokenizer(text);
  std::string token;
  std::string previous;
  while (tokenizer.NextToken(token) && token != "endcmap") {
    if (token == "/Registry") {
      tokenizer.NextToken(FRegistry);
    } else if (token == "/Ordering") {
      tokenizer.NextToken(FOrdering);
    } else if (token == "/Supplement") {
      tokenizer.NextToken(FSupplement);
    } else if (token == "/WMode") {
      if (tokenizer.NextToken(token)) FWMode = ClampToInt(DecimalValue(token));
    } else if (token == "begincidrange" || token == "beginbfrange") {
      ReadRanges(tokenizer);
    } else if (token == "begincidchar" || token == "beginbfchar") {
      ReadChars(tokenizer);
    } else if (token == "begincodespacerange") {
      ReadCodespaceRanges(tokenizer);
    } else if (token == "usecmap" && previous.size() > 1 && previous.front() == '/') {
      FUseCMapName = previous.substr(1);
    }
    previous = token;
  }
  FRegistry = StripParentheses(std::move(FRegistry));
  FOrdering = StripParentheses(std::move(FOrdering));
  BuildIndex();
}

// Triples "first last destination" up to the end of the section. A destination array maps
// first, first + 1, ... to its elements one by one.
void TkvPDCMapParser::ReadRanges(TkvPSTokenizer& tokenizer) {
  std::string token;
  while (tokenizer.NextToken(token) && !EndsRanges(token)) {
    int64_t first = NumberValue(token);
    if (!tokenizer.NextToken(token)) return;
    int64_t last = NumberValue(token);
    if (!tokenizer.NextToken(token)) return;
    if (token != "[") {
      FRanges.push_back({first, last, NumberValue(token)});
      continue;
    }
    int64_t code = first;
    while (tokenizer.NextToken(token) && token != "]") {
      FRanges.push_back({code, code, NumberValue(token)});
      ++code;
    }
  }
}

void TkvPDCMapParser::ReadChars(TkvPSTokenizer& tokenizer) {
  std::string token;
  while (tokenizer.NextToken(token) && !EndsChars(token)) {
    int64_t code = SingleValue(token);
    if (!tokenizer.NextToken(token)) return;
    FChars.push_back({code, SingleValue(token)});
  }
}

// Pairs of hexadecimal tokens of one to four bytes each; a pair that is not well formed is
// left out rather than guessed at.
void TkvPDCMapParser::ReadCodespaceRanges(TkvPSTokenizer& tokenizer) {
  std::string low;
  std::string high;
  while (tokenizer.NextToken(low) && low != "endcodespacerange") {
    if (!tokenizer.NextToken(high)) return;
    if (!IsHexToken(low) || !IsHexToken(high) || low.size() != high.size()) continue;
    size_t digits = low.size() - 2;
    if (digits == 0 || digits % 2 != 0 || digits > 8) continue;
    try {
      FCodespaceRanges.push_back({static_cast<int>(digits / 2),
                                  static_cast<uint32_t>(HexValue(low.substr(1, digits))),
                                  static_cast<uint32_t>(HexValue(high.substr(1, digits)))});
    } catch (const ExCMapConvertError&) {
      // Not hexadecimal: no codespace range.
    }
  }
}

void TkvPDCMapParser::BuildIndex() {
  FRangeIndex.Build(
      FRanges.size(),
      [this](size_t i) { return std::pair<int64_t, int64_t>(FRanges[i].First, FRanges[i].Last); },
      TkvRangeIndex::TkvOverlap::olLastWins);

  // Sorting keeps the mappings of one code in their order; the last of each run wins.
  std::vector<TkvCIDCode> sorted = FChars;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TkvCIDCode& a, const TkvCIDCode& b) { return a.Code < b.Code; });
  FCharIndex.clear();
  for (const TkvCIDCode& entry : sorted) {
    if (!FCharIndex.empty() && FCharIndex.back().Code == entry.Code) {
      FCharIndex.back() = entry;
    } else {
      FCharIndex.push_back(entry);
    }
  }
}

int64_t TkvPDCMapParser::LookupRange(int64_t code) const {
  int64_t i = FRangeIndex.Find(code);
  if (i < 0) return -1;
  const TkvCIDRange& range = FRanges[static_cast<size_t>(i)];
  return range.Dest + code - range.First;
}

int64_t TkvPDCMapParser::Lookup(int64_t code) const {
  auto it =
      std::lower_bound(FCharIndex.begin(), FCharIndex.end(), code,
                       [](const TkvCIDCode& entry, int64_t value) { return entry.Code < value; });
  if (it != FCharIndex.end() && it->Code == code) return it->Value;
  return LookupRange(code);
}

void TkvPDCMapParser::InsertUsedCMap(const TkvPDCMapParser& used) {
  FRanges.insert(FRanges.begin(), used.FRanges.begin(), used.FRanges.end());
  FChars.insert(FChars.begin(), used.FChars.begin(), used.FChars.end());
  FCodespaceRanges.insert(FCodespaceRanges.begin(), used.FCodespaceRanges.begin(),
                          used.FCodespaceRanges.end());
  if (FRegistry.empty() && FOrdering.empty()) {
    FRegistry = used.FRegistry;
    FOrdering = used.FOrdering;
    FSupplement = used.FSupplement;
  }
  BuildIndex();
}
