#include "content/PDShadingPattern.h"

#include "objects/PDDictionary.h"

TkvPDShadingPattern::TkvPDShadingPattern(const TkvPDDictionary& dict,
                                         std::unique_ptr<TkvPDShading> shading)
    : TkvPDPattern(TkvPDPatternType::ptShading, dict), FShading(std::move(shading)) {}

TkvPDShadingPattern::~TkvPDShadingPattern() = default;

std::unique_ptr<TkvPDShadingPattern> TkvPDShadingPattern::Read(const TkvPDDictionary& dict,
                                                               TkvPDResource* owner) {
  std::unique_ptr<TkvPDShading> shading = TkvPDShading::Create(dict.Lookup("Shading"), owner);
  if (!shading) return nullptr;
  return std::unique_ptr<TkvPDShadingPattern>(new TkvPDShadingPattern(dict, std::move(shading)));
}
