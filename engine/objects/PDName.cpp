#include "objects/PDName.h"

#include "objects/HexDigits.h"
#include "objects/PDWriteContext.h"

TkvPDName::TkvPDName(std::string_view rawName) : FValue(DecodeEscapes(rawName)) {}

TkvPDName::TkvPDName(std::string_view rawName, int32_t objNum, int32_t genNum)
    : TkvPDBaseObject(objNum, genNum), FValue(DecodeEscapes(rawName)) {}

std::string TkvPDName::DecodeEscapes(std::string_view rawName) {
  std::string out;
  out.reserve(rawName.size());
  for (size_t i = 0; i < rawName.size(); ++i) {
    if (rawName[i] != '#') {
      out += rawName[i];
      continue;
    }
    if (i + 2 >= rawName.size()) break;  // a '#' in one of the last two places
    int high = HexDigitValue(rawName[i + 1]);
    int low = HexDigitValue(rawName[i + 2]);
    if (high < 0 || low < 0) {
      out += '#';
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string TkvPDName::EncodeEscapes(std::string_view name) {
  // White space (NUL included) and delimiters would end the name or start another token
  // when read back, so they go out as #xx; a name made only of them is no exception.
  static constexpr char kEscapedBytes[] = "\0\x07\t\n\f\r #%()/<>[]{}";
  static constexpr std::string_view kEscaped(kEscapedBytes, sizeof kEscapedBytes - 1);
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (kEscaped.find(c) == std::string_view::npos) {
      out += c;
    } else {
      out += '#';
      AppendHexByte(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

bool TkvPDName::IsNameEqual(std::string_view rawName) const {
  return FValue == DecodeEscapes(rawName);
}

std::unique_ptr<TkvPDBaseObject> TkvPDName::Clone() const {
  auto copy = std::make_unique<TkvPDName>("", ObjNum(), GenNum());
  copy->FValue = FValue;
  copy->SetModified(Modified());
  return copy;
}

void TkvPDName::Assign(const TkvPDBaseObject& source) {
  if (!source.IsName()) return;
  CopyNumbers(source);
  FValue = static_cast<const TkvPDName&>(source).FValue;
}

int64_t TkvPDName::WriteTo(TkvStream* target, TkvPDWriteContext* context) {
  std::string form = "/";
  form += EncodeEscapes(FValue);
  return WriteWrapped(target, WrittenId(context), form);
}
