// The operators that paint with shadings and patterns.
#include "content/PDContentStream.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDResource.h"
#include "content/PDShading.h"
#include "content/PDExportDevice.h"
#include "objects/PDName.h"

namespace {

const TkvPDPatternColorSpace* PatternSpace(const TkvPDColorSpace* space) {
  return space && space->GetFamily() == TkvPDColorSpaceFamily::cfPattern
             ? static_cast<const TkvPDPatternColorSpace*>(space)
             : nullptr;
}

}  // namespace

bool TkvPDContentStream::PaintsFill() const {
  return !PatternSpace(FState->FillColorSpace()) || FState->FillPaint;
}

bool TkvPDContentStream::PaintsStroke() const {
  return !PatternSpace(FState->StrokeColorSpace()) || FState->StrokePaint;
}

void TkvPDContentStream::SetPatternColor(const std::string& name, const TkvPDState::TColor& color,
                                         int components, bool fill) {
  const TkvPDPatternColorSpace* space =
      PatternSpace(fill ? FState->FillColorSpace() : FState->StrokeColorSpace());
  if (!space) return;
  // The components colour an uncoloured pattern; those that do not fit its space are
  // left out and the pattern is still selected.
  const TkvPDColorSpace* base = space->Base();
  bool colored = base && components == base->GetComponentCount();
  TkvPDPatternPaint paint;
  paint.Pattern = FResources ? FResources->FindPattern(name) : nullptr;
  if (paint.Pattern) paint.PatternToDevice = paint.Pattern->Matrix().Multiply(FBaseMatrix);
  if (fill) {
    FState->FillPaint = std::move(paint);
    FState->FillColor = colored ? color : TkvPDState::TColor{};
    FDevice->ApplyFillColor(*FState);
  } else {
    FState->StrokePaint = std::move(paint);
    FState->StrokeColor = colored ? color : TkvPDState::TColor{};
    FDevice->ApplyStrokeColor(*FState);
  }
}

void TkvPDContentStream::OpShading(TOperands& o, int) {
  TkvPDShading* shading =
      FResources ? FResources->FindShading(static_cast<TkvPDName&>(*o[0]).Value()) : nullptr;
  if (shading) FDevice->DrawShading(*FState, *shading);
}
