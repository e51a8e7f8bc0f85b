#include "document/XRefScanner.h"

#include <charconv>
#include <limits>

#include "base/CharClass.h"

namespace {

constexpr std::string_view kObj = "obj";
constexpr std::string_view kTrailer = "trailer";
constexpr std::string_view kStream = "stream";
constexpr std::string_view kEndStream = "endstream";
constexpr int64_t kMaxGeneration = 65535;

bool IsRegularByte(char c) {
  return CharClass::IsRegular(static_cast<unsigned char>(c));
}

// The value of a token made of digits only, or -1.
int64_t Unsigned(std::string_view digits) {
  if (digits.empty() || digits.size() > 10) return -1;
  int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

}  // namespace

TkvXRefScanner::TkvXRefScanner(std::string_view bytes) : FBytes(bytes) {
  Scan();
}

void TkvXRefScanner::Scan() {
  size_t at = 0;
  while (at < FBytes.size()) {
    if (!IsRegularByte(FBytes[at])) {
      ++at;
      continue;
    }
    TkvToken token{at, at};
    while (token.End < FBytes.size() && IsRegularByte(FBytes[token.End])) ++token.End;
    at = Take(token);
    FBefore[0] = FBefore[1];
    FBefore[1] = token;
  }
}

size_t TkvXRefScanner::Take(const TkvToken& token) {
  std::string_view text = Text(token);
  if (text == kObj) {
    TakeObjectHeader(token);
  } else if (text == kTrailer) {
    FTrailers.push_back(static_cast<int64_t>(token.End));
  } else if (text == kStream && FollowsDictionary(token.Start)) {
    size_t end = FBytes.find(kEndStream, token.End);
    // A stream cut off by the end of the file: what follows is its data, but looking
    // through it costs nothing and may still find objects.
    if (end != std::string_view::npos) return end;
  }
  return token.End;
}

void TkvXRefScanner::TakeObjectHeader(const TkvToken& keyword) {
  const TkvToken& number = FBefore[0];
  const TkvToken& generation = FBefore[1];
  if (number.End == 0 || !OnlyWhiteBetween(number.End, generation.Start) ||
      !OnlyWhiteBetween(generation.End, keyword.Start)) {
    return;
  }
  int64_t n = Unsigned(Text(number));
  int64_t g = Unsigned(Text(generation));
  if (n <= 0 || n >= std::numeric_limits<int32_t>::max() || g < 0 || g > kMaxGeneration) return;
  FObjects.push_back(
      {static_cast<int32_t>(n), static_cast<int32_t>(g), static_cast<int64_t>(number.Start)});
}

bool TkvXRefScanner::OnlyWhiteBetween(size_t from, size_t to) const {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (!CharClass::IsWhite(static_cast<unsigned char>(FBytes[i]))) return false;
  }
  return true;
}

bool TkvXRefScanner::FollowsDictionary(size_t at) const {
  while (at > 0 && CharClass::IsWhite(static_cast<unsigned char>(FBytes[at - 1]))) --at;
  return at >= 2 && FBytes[at - 1] == '>' && FBytes[at - 2] == '>';
}
