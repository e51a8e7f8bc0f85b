#pragma once

#include <string>

#include "objects/PDBaseObject.h"

// A string. A hex string keeps its digits as read (white space removed); a literal
// string keeps its unescaped bytes.
class TkvPDString : public TkvPDBaseObject {
 public:
  TkvPDString(std::string data, bool isHex) : FData(std::move(data)), FIsHex(isHex) {}
  TkvPDString(std::string data, bool isHex, int32_t objNum, int32_t genNum)
      : TkvPDBaseObject(objNum, genNum), FData(std::move(data)), FIsHex(isHex) {}

  bool IsString() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;
  // WriteTo for a string stored under key in a dictionary (the context may write strings
  // under some keys differently).
  int64_t WriteValueTo(TkvStream* target, TkvPDWriteContext* context, std::string_view key);
  // The form as stored: "<" + digits + ">" for a hex string, "(" + escaped bytes + ")" else.
  std::string PlainForm() const;

  bool IsHex() const { return FIsHex; }
  // The stored data: the hex digits of a hex string, the bytes of a literal one.
  const std::string& RawValue() const { return FData; }
  void SetRawValue(std::string data) { FData = std::move(data); }
  // The text in the 8-bit system code page: a literal string as stored; a hex string
  // marked FEFF read as UTF-16BE; any other hex string as its bytes.
  std::string TextValue() const;
  // The text as UTF-16 where the string holds UTF-16BE (a hex string marked FEFF, or a
  // literal string starting with the bytes FE FF), else the bytes of TextValue widened
  // through the system code page.
  std::u16string WideTextValue() const;
  // Stores text as is in a literal string; in a hex string as FEFF followed by one
  // UTF-16BE code unit per byte.
  void SetTextValue(std::string_view text);
  // The bytes the string stands for: a hex string's digits decoded (an odd count gets
  // a "0" in front, a pair that is not hexadecimal gives 0), a literal string's data.
  std::string Bytes() const;

  // The literal-string form of data: "(" + escaped bytes + ")".
  static std::string EscapeLiteral(std::string_view data);

 private:
  bool IsUtf16Hex() const;

  std::string FData;
  bool FIsHex;
};
