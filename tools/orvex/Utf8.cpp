/*
 * Strict UTF-8 decoder that produces UTF-16. Each lead byte sets how many continuation bytes
 * follow, their bits are gathered into one code point, and that is checked before being appended.
 * The first malformed sequence rejects the whole input; empty input gives an empty string.
 */
#include "Utf8.h"

namespace {

// The number of continuation bytes after a lead byte; -1 for a byte that cannot lead.
int ContinuationCount(unsigned char lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

void AppendUtf16(std::u16string& out, char32_t value) {
  if (value < 0x10000) {
    out += static_cast<char16_t>(value);
    return;
  }
  // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
  value -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (value >> 10));
  out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i++]);
    int extra = ContinuationCount(lead);
    // i is already past the lead byte, so this guards the unchecked reads below against a
    // truncated sequence.
    if (extra < 0 || text.size() - i < static_cast<size_t>(extra)) return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i++]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
    }
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    AppendUtf16(out, value);
  }
  return out;
}
