// The operators that decide what is painted and with what: shadings, patterns,
// transparency and optional content.
#include "content/PDContentStream.h"
#include "content/PDExportDevice.h"
#include "content/PDGState.h"
#include "content/PDHiddenContentDevice.h"
#include "content/PDOptionalContent.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDResource.h"
#include "content/PDShading.h"
#include "content/PDSoftMask.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"

namespace {

// Marked-content sections open at once beyond this are not followed.
constexpr size_t kMaxMarkedContent = size_t{1} << 16;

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

// /SMask /None (or anything that is not a mask) removes the mask; a missing entry leaves
// the mask as it was.
void TkvPDContentStream::SetTransparency(TkvPDGState& gstate) {
  TkvPDDictionary* dict = gstate.Dict();
  if (!dict) return;
  if (TkvPDBaseObject* mode = dict->Lookup("BM")) FState->BlendMode = BlendModeOf(mode);
  if (TkvPDBaseObject* mask = dict->Lookup("SMask")) {
    // The same ExtGState set again under the same CTM gives the same mask, drawn once.
    bool same = FLastSoftMask && FLastSoftMaskSource == &gstate &&
                FLastSoftMask->Placement() == FState->CTM;
    if (!same) {
      FLastSoftMask =
          TkvPDSoftMask::Read(mask, FDocument, gstate.BaseDoc(), gstate.Owner(), FState->CTM);
      FLastSoftMaskSource = &gstate;
    }
    FState->SoftMask = FLastSoftMask;
  }
}

void TkvPDContentStream::OpShading(TOperands& o, int) {
  TkvPDShading* shading =
      FResources ? FResources->FindShading(static_cast<TkvPDName&>(*o[0]).Value()) : nullptr;
  if (shading) FDevice->DrawShading(*FState, *shading);
}

bool TkvPDContentStream::OptionalContentVisible(const TkvPDDictionary* dict) {
  const TkvPDBaseObject* oc = dict ? dict->Lookup("OC") : nullptr;
  if (!oc) return true;
  if (!FOptionalContent) FOptionalContent = std::make_unique<TkvPDOptionalContent>(FDocument);
  return FOptionalContent->IsVisible(oc);
}

void TkvPDContentStream::HideContent() {
  FShownDevice = FDevice;
  FHiddenDevice = std::make_unique<TkvPDHiddenContentDevice>(*FDevice);
  FDevice = FHiddenDevice.get();
}

void TkvPDContentStream::ShowContent() {
  FDevice = FShownDevice;
  FHiddenDevice.reset();
}

void TkvPDContentStream::TakeOverMarkedContent(TkvPDContentStream& previous) {
  FMarkedContent = std::move(previous.FMarkedContent);
  FHiddenLevels = previous.FHiddenLevels;
  previous.FMarkedContent.clear();
  previous.FHiddenLevels = 0;
  FMarkedContentTakenOver = true;
}

void TkvPDContentStream::StartMarkedContent() {
  if (!FMarkedContentTakenOver) {
    FMarkedContent.clear();
    FHiddenLevels = 0;
  }
  FMarkedContentTakenOver = false;
  FHiddenDevice.reset();
  if (FHiddenLevels > 0) HideContent();
}

// "BDC" with the tag /OC hides its content when the optional content it names is off;
// every other section, and "BMC", only nests.
void TkvPDContentStream::OpBeginMarkedContent(TOperands& o, int n) {
  if (FMarkedContent.size() >= kMaxMarkedContent) return;
  bool hides = false;
  if (n == 2 && static_cast<TkvPDName&>(*o[0]).Value() == "OC") {
    TkvPDBaseObject* properties = o[1].get();
    if (properties->IsName()) {
      properties = FResources
                       ? FResources->FindProperties(static_cast<TkvPDName&>(*properties).Value())
                       : nullptr;
    }
    if (!FOptionalContent) FOptionalContent = std::make_unique<TkvPDOptionalContent>(FDocument);
    hides = !FOptionalContent->IsVisible(properties);
  }
  FMarkedContent.push_back(hides);
  if (hides && FHiddenLevels++ == 0) HideContent();
}

void TkvPDContentStream::OpEndMarkedContent(TOperands&, int) {
  if (FMarkedContent.empty()) return;
  bool hid = FMarkedContent.back();
  FMarkedContent.pop_back();
  if (hid && --FHiddenLevels == 0) ShowContent();
}
