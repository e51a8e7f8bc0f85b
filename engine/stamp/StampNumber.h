#pragma once

#include <string>

// Numbers in content streams: at most four decimals, "." whatever the locale, no exponent,
// trailing zeros dropped; values that are not finite become 0 and huge ones are clamped to
// what readers take.
namespace StampNumber {

std::string Format(double value);

}  // namespace StampNumber
