#pragma once

#include "objects/PDBaseObject.h"

// A token or object that could not be read. It has no written form.
class TkvPDError : public TkvPDBaseObject {
 public:
  TkvPDError() = default;

  bool IsError() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override { return std::make_unique<TkvPDError>(); }
  void Assign(const TkvPDBaseObject& source) override {
    if (source.IsError()) CopyNumbers(source);
  }
};
