#pragma once

#include <string>

#include "objects/PDBaseObject.h"

// A keyword or operator, also the delimiters "[" "]" "<<" ">>". It has no written form.
class TkvPDCommand : public TkvPDBaseObject {
 public:
  explicit TkvPDCommand(std::string text) : FText(std::move(text)) {}
  TkvPDCommand(std::string text, int32_t objNum, int32_t genNum)
      : TkvPDBaseObject(objNum, genNum), FText(std::move(text)) {}

  bool IsCommand() const override { return true; }
  bool IsCommandEqual(std::string_view text) const override { return FText == text; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override;
  void Assign(const TkvPDBaseObject& source) override;

  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};
