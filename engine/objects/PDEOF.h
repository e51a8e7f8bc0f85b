#pragma once

#include "objects/PDBaseObject.h"

// The end of the input. It has no written form.
class TkvPDEOF : public TkvPDBaseObject {
 public:
  TkvPDEOF() = default;

  bool IsEOF() const override { return true; }
  std::unique_ptr<TkvPDBaseObject> Clone() const override { return std::make_unique<TkvPDEOF>(); }
  void Assign(const TkvPDBaseObject& source) override {
    if (source.IsEOF()) CopyNumbers(source);
  }
};
