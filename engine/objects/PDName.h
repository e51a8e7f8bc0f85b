#pragma once

#include <string>

#include "objects/PDBaseObject.h"

// A name, held without its leading slash and with its #xx escapes decoded.
class TkvPDName : public TkvPDBaseObject {
 public:
  // rawName is the name as written; its #xx escapes are decoded here.
  explicit TkvPDName(std::string_view rawName);
  TkvPDName(std::string_view rawName, int32_t objNum, int32_t genNum);

  bool IsName() const override { return true; }
  bool IsNameEqual(std::string_view rawName) const override;
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;
  int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context) override;

  const std::string& Value() const { return FValue; }

  // Replaces each "#" and the two characters after it by the byte they give in
  // hexadecimal; a "#" in the last two places is dropped, one before non-hex is kept.
  static std::string DecodeEscapes(std::string_view rawName);
  // The written form of a decoded name, without the slash.
  static std::string EncodeEscapes(std::string_view name);

 private:
  std::string FValue;
};
