#include "stamp/StampColor.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

TkvStampColor FromRgb(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

std::optional<TkvStampColor> FromHex(std::string_view digits) {
  if (digits.size() != 6) return std::nullopt;
  uint32_t rgb = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  return FromRgb(rgb);
}

}  // namespace

std::optional<TkvStampColor> TkvStampColor::Parse(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, uint32_t>, 16> kNames = {{
      {"aqua", 0x00FFFF},
      {"black", 0x000000},
      {"blue", 0x0000FF},
      {"fuchsia", 0xFF00FF},
      {"green", 0x008000},
      {"gray", 0x808080},
      {"lime", 0x00FF00},
      {"maroon", 0x800000},
      {"navy", 0x000080},
      {"olive", 0x808000},
      {"purple", 0x800080},
      {"red", 0xFF0000},
      {"silver", 0xC0C0C0},
      {"teal", 0x008080},
      {"white", 0xFFFFFF},
      {"yellow", 0xFFFF00},
  }};
  for (const auto& [name, rgb] : kNames) {
    if (EqualIgnoringCase(text, name)) return FromRgb(rgb);
  }
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  return FromHex(text);
}
