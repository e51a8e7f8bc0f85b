#include "objects/PDString.h"

#include <algorithm>
#include <cctype>

#include "base/CodePage.h"
#include "objects/HexDigits.h"
#include "objects/PDWriteContext.h"

namespace {

constexpr size_t kMaxUtf16Digits = 999;

int HexGroupValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Big-endian UTF-16 bytes to code units; a trailing odd byte is dropped.
std::u16string DecodeUtf16BE(std::string_view bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                  static_cast<unsigned char>(bytes[i + 1]));
  }
  return text;
}

}  // namespace

bool TkvPDString::IsUtf16Hex() const {
  if (!FIsHex || FData.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::toupper(static_cast<unsigned char>(FData[i])) != "FEFF"[i]) return false;
  }
  return true;
}

std::u16string TkvPDString::WideTextValue() const {
  if (!FIsHex && FData.size() >= 2 && FData[0] == '\xFE' && FData[1] == '\xFF') {
    return DecodeUtf16BE(std::string_view(FData).substr(2));
  }
  if (!IsUtf16Hex()) return CodePage::SystemToWide(TextValue());
  std::string_view digits = std::string_view(FData).substr(4, kMaxUtf16Digits);
  std::u16string text;
  for (size_t i = 0; i + 4 <= digits.size(); i += 4) {
    int unit = HexGroupValue(digits.substr(i, 4));
    if (unit == 0xFEFF) continue;
    if (unit <= 0) break;  // code unit 0 ends the text; so does a group that is not hex
    text += static_cast<char16_t>(unit);
  }
  return text;
}

std::string TkvPDString::TextValue() const {
  if (!FIsHex) return FData;
  if (IsUtf16Hex()) return CodePage::WideToSystem(WideTextValue());
  return Bytes();
}

std::string TkvPDString::Bytes() const {
  if (!FIsHex) return FData;
  std::string digits = FData.size() % 2 ? "0" + FData : FData;
  std::string bytes;
  bytes.reserve(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    int value = HexGroupValue(std::string_view(digits).substr(i, 2));
    bytes += static_cast<char>(value < 0 ? 0 : value);
  }
  return bytes;
}

void TkvPDString::SetTextValue(std::string_view text) {
  if (!FIsHex) {
    FData = std::string(text);
    return;
  }
  FData = "FEFF";
  for (unsigned char c : text) {
    FData += "00";
    AppendHexByte(FData, c);
  }
}

std::string TkvPDString::EscapeLiteral(std::string_view data) {
  std::string out = "(";
  out.reserve(data.size() + 2);
  for (char c : data) {
    switch (c) {
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '(':
        out += "\\(";
        break;
      case ')':
        out += "\\)";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out + ")";
}

std::unique_ptr<TkvPDBaseObject> TkvPDString::Clone() const {
  auto copy = std::make_unique<TkvPDString>(FData, FIsHex, ObjNum(), GenNum());
  copy->SetModified(Modified());
  copy->SetWritten(Written());
  return copy;
}

void TkvPDString::Assign(const TkvPDBaseObject& source) {
  if (!source.IsString()) return;
  CopyNumbers(source);
  const auto& string = static_cast<const TkvPDString&>(source);
  FData = string.FData;
  FIsHex = string.FIsHex;
}

std::string TkvPDString::PlainForm() const {
  return FIsHex ? "<" + FData + ">" : EscapeLiteral(FData);
}

int64_t TkvPDString::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  return WriteValueTo(target, context, {});
}

int64_t TkvPDString::WriteValueTo(TkvStream* target, TkvPDWriteContext* context,
                                  std::string_view key) {
  std::string form = context ? context->StringForm(*this, key) : PlainForm();
  return WriteWrapped(target, WrittenId(context), form);
}
