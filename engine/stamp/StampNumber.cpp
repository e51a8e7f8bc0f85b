#include "stamp/StampNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kLargest = 1e7;

}  // namespace

std::string StampNumber::Format(double value) {
  if (!std::isfinite(value)) value = 0.0;
  value = std::clamp(value, -kLargest, kLargest);
  value = std::round(value * 10000.0) / 10000.0;
  if (value == 0.0) return "0";  // also -0
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  std::string out(text, error == std::errc() ? end : text);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}
