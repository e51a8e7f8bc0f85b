#pragma once

#include "content/PDExportDevice.h"

// Stands in for a device while content is hidden (optional content turned off): every
// change of the graphics state, saves, restores and clips reach the device, so that it
// stays in step with the content around; nothing is painted.
class TkvPDHiddenContentDevice : public TkvPDExportDevice {
 public:
  explicit TkvPDHiddenContentDevice(TkvPDExportDevice& shown);

  void SetBaseMatrix(const TkvPDMatrix& matrix) override;
  void SaveState(const TkvPDState& s) override { FShown.SaveState(s); }
  void RestoreState(const TkvPDState& s) override { FShown.RestoreState(s); }
  void ResetStateStack(const TkvPDState& s) override { FShown.ResetStateStack(s); }
  void ApplyAll(const TkvPDState& s) override { FShown.ApplyAll(s); }
  void ApplyMatrix(const TkvPDState& s, const TkvPDMatrix& m) override { FShown.ApplyMatrix(s, m); }
  void ApplyLineDash(const TkvPDState& s) override { FShown.ApplyLineDash(s); }
  void ApplyFlatness(const TkvPDState& s) override { FShown.ApplyFlatness(s); }
  void ApplyLineJoin(const TkvPDState& s) override { FShown.ApplyLineJoin(s); }
  void ApplyLineCap(const TkvPDState& s) override { FShown.ApplyLineCap(s); }
  void ApplyMiterLimit(const TkvPDState& s) override { FShown.ApplyMiterLimit(s); }
  void ApplyLineWidth(const TkvPDState& s) override { FShown.ApplyLineWidth(s); }
  void ApplyFillColorSpace(const TkvPDState& s) override { FShown.ApplyFillColorSpace(s); }
  void ApplyStrokeColorSpace(const TkvPDState& s) override { FShown.ApplyStrokeColorSpace(s); }
  void ApplyFillColor(const TkvPDState& s) override { FShown.ApplyFillColor(s); }
  void ApplyStrokeColor(const TkvPDState& s) override { FShown.ApplyStrokeColor(s); }
  void ApplyFillAlpha(const TkvPDState& s) override { FShown.ApplyFillAlpha(s); }
  void ApplyStrokeAlpha(const TkvPDState& s) override { FShown.ApplyStrokeAlpha(s); }
  void ApplyFont(const TkvPDState& s) override { FShown.ApplyFont(s); }
  void ApplyTextMatrix(const TkvPDState& s) override { FShown.ApplyTextMatrix(s); }
  void ApplyCharSpacing(const TkvPDState& s) override { FShown.ApplyCharSpacing(s); }
  void ApplyRenderMode(const TkvPDState& s) override { FShown.ApplyRenderMode(s); }
  void ApplyRise(const TkvPDState& s) override { FShown.ApplyRise(s); }
  void ApplyWordSpacing(const TkvPDState& s) override { FShown.ApplyWordSpacing(s); }
  void ApplyHorzScaling(const TkvPDState& s) override { FShown.ApplyHorzScaling(s); }
  void ApplyTextPosition(const TkvPDState& s) override { FShown.ApplyTextPosition(s); }
  void ClipPath(const TkvPDState& s) override { FShown.ClipPath(s); }
  void ClipPathEvenOdd(const TkvPDState& s) override { FShown.ClipPathEvenOdd(s); }
  void EndTextObject(const TkvPDState& s) override { FShown.EndTextObject(s); }

 private:
  TkvPDExportDevice& FShown;
};
