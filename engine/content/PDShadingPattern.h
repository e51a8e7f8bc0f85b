#pragma once

#include <memory>

#include "content/PDPattern.h"
#include "content/PDShading.h"

// PatternType 2: a shading that fills whatever is painted with the pattern, its
// background (when it has one) painted where the shading leaves gaps.
class TkvPDShadingPattern : public TkvPDPattern {
 public:
  // nullptr without a usable /Shading.
  static std::unique_ptr<TkvPDShadingPattern> Read(const TkvPDDictionary& dict,
                                                   TkvPDResource* owner);
  ~TkvPDShadingPattern() override;

  const TkvPDShading& Shading() const { return *FShading; }

 private:
  TkvPDShadingPattern(const TkvPDDictionary& dict, std::unique_ptr<TkvPDShading> shading);

  std::unique_ptr<TkvPDShading> FShading;
};
