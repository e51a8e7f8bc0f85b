#include "content/PDTilingPattern.h"

#include <algorithm>
#include <cmath>

#include "content/PDFunction.h"
#include "content/PDResource.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

TkvPDTilingPattern::TkvPDTilingPattern(TkvPDStream& stream, TkvPDDocument* document,
                                       TkvPDResource* owner)
    : TkvPDPattern(TkvPDPatternType::ptTiling, *stream.Dict()),
      FStream(stream),
      FDocument(document),
      FResources(owner) {}

TkvPDTilingPattern::~TkvPDTilingPattern() = default;

std::unique_ptr<TkvPDTilingPattern> TkvPDTilingPattern::Read(TkvPDStream& stream,
                                                             TkvPDDocument* document,
                                                             TkvPDResource* owner) {
  const TkvPDDictionary& dict = *stream.Dict();
  TkvPDBaseObject* box = dict.Lookup("BBox");
  double values[4];
  if (!box || !box->IsArray() ||
      !TkvPDFunction::ReadNumbers(static_cast<TkvPDArray&>(*box), 4, values)) {
    return nullptr;
  }
  std::unique_ptr<TkvPDTilingPattern> pattern(new TkvPDTilingPattern(stream, document, owner));
  pattern->FBBox = {std::min(values[0], values[2]), std::min(values[1], values[3]),
                    std::max(values[0], values[2]), std::max(values[1], values[3])};
  for (double v : pattern->FBBox) {
    if (!std::isfinite(v)) return nullptr;
  }
  pattern->FColoured = dict.LookupInt("PaintType", 1) != 2;
  double xStep = dict.LookupNumber("XStep", 0), yStep = dict.LookupNumber("YStep", 0);
  pattern->FXStep = std::isfinite(xStep) && xStep != 0 ? xStep : values[2] - values[0];
  pattern->FYStep = std::isfinite(yStep) && yStep != 0 ? yStep : values[3] - values[1];
  TkvPDBaseObject* resources = dict.Lookup("Resources");
  if (resources && resources->IsDictionary()) {
    pattern->FOwnResources = std::make_unique<TkvPDResource>(
        static_cast<TkvPDDictionary*>(resources), document, nullptr);
    pattern->FResources = pattern->FOwnResources.get();
  }
  return pattern;
}
