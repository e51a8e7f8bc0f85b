#include "objects/PDReal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "objects/PDWriteContext.h"

namespace {

constexpr int kSignificantDigits = 15;

// Splits |value| rounded to 15 significant digits into its digits (no trailing zeros)
// and the decimal exponent of the first digit. std::to_chars ignores the locale.
void SplitDigits(long double value, std::string& digits, int& exponent) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t e = text.find('e');
  digits.clear();
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string TkvPDReal::Format(long double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  std::string digits;
  int exponent = 0;
  SplitDigits(value, digits, exponent);
  std::string out = value < 0 ? "-" : "";
  if (exponent < -4 || exponent >= kSignificantDigits) {
    out += digits[0];
    if (digits.size() > 1) out.append(".").append(digits, 1);
    out.append("E").append(std::to_string(exponent));
  } else if (exponent < 0) {
    out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  } else {
    size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out.append(digits).append(integerDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, integerDigits).append(".").append(digits, integerDigits);
    }
  }
  return out;
}

std::unique_ptr<TkvPDBaseObject> TkvPDReal::Clone() const {
  return std::make_unique<TkvPDReal>(FValue, ObjNum(), GenNum());
}

void TkvPDReal::Assign(const TkvPDBaseObject& source) {
  if (!source.IsReal()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDReal&>(source).FValue;
}

int64_t TkvPDReal::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  return WriteWrapped(target, WrittenId(context), Format(FValue));
}
