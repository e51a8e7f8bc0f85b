#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"
#include "content/PDMatrix.h"

class TkvPDState;
class TkvPDPage;
class TkvPDImage;
class TkvPDForm;
class TkvPDShading;

// The output device the content interpreter drives: page begin and end, every change of
// the graphics and text state, path painting and clipping, text character by character,
// images and forms. Every operation does nothing here; a device overrides what it needs.
// Devices read the state they are given and never change it.
class TkvPDExportDevice : public TkvObject {
 public:
  TkvPDExportDevice() = default;

  // The matrix from user space to device space at the start of a content stream.
  virtual void SetBaseMatrix(const TkvPDMatrix& matrix);
  // Whether to render the page; the region is in device pixels.
  virtual bool AcceptPage(TkvPDPage* page, int rotation, double dpiX, double dpiY, bool useMediaBox,
                          bool flag, double left, double top, double width, double height);
  virtual void StartPage(int pageNumber, const TkvPDState& state);
  virtual void EndPage();
  virtual void ReservedA() {}
  virtual void DeviceToUser(double x, double y, double& outX, double& outY);
  // Through the base matrix, plus 0.5 so that truncation rounds.
  virtual void UserToDevice(double x, double y, double& outX, double& outY);
  virtual void SaveState(const TkvPDState&) {}
  virtual void RestoreState(const TkvPDState&) {}
  // The whole state, in a fixed order of the Apply... operations.
  virtual void ApplyAll(const TkvPDState& state);
  virtual void ApplyMatrix(const TkvPDState&, const TkvPDMatrix&) {}
  virtual void ApplyLineDash(const TkvPDState&) {}
  virtual void ApplyFlatness(const TkvPDState&) {}
  virtual void ApplyLineJoin(const TkvPDState&) {}
  virtual void ApplyLineCap(const TkvPDState&) {}
  virtual void ApplyMiterLimit(const TkvPDState&) {}
  virtual void ApplyLineWidth(const TkvPDState&) {}
  virtual void ReservedB(const TkvPDState&) {}
  virtual void ApplyFillColorSpace(const TkvPDState&) {}
  virtual void ApplyStrokeColorSpace(const TkvPDState&) {}
  virtual void ApplyFillColor(const TkvPDState&) {}
  virtual void ApplyStrokeColor(const TkvPDState&) {}
  virtual void ReservedC(const TkvPDState&) {}
  virtual void ApplyFillAlpha(const TkvPDState&) {}
  virtual void ApplyStrokeAlpha(const TkvPDState&) {}
  virtual void ReservedD(const TkvPDState&) {}
  virtual void ReservedE(const TkvPDState&) {}
  virtual void ReservedF(const TkvPDState&) {}
  virtual void ReservedG() {}
  virtual void ApplyFont(const TkvPDState&) {}
  virtual void ApplyTextMatrix(const TkvPDState&) {}
  virtual void ApplyCharSpacing(const TkvPDState&) {}
  virtual void ApplyRenderMode(const TkvPDState&) {}
  virtual void ApplyRise(const TkvPDState&) {}
  virtual void ApplyWordSpacing(const TkvPDState&) {}
  virtual void ApplyHorzScaling(const TkvPDState&) {}
  virtual void ApplyTextPosition(const TkvPDState&) {}
  virtual void TextAdjust(const TkvPDState&, double) {}
  virtual void StrokePath(const TkvPDState&) {}
  virtual void FillPath(const TkvPDState&) {}
  virtual void FillPathEvenOdd(const TkvPDState&) {}
  virtual void ClipPath(const TkvPDState&) {}
  virtual void ClipPathEvenOdd(const TkvPDState&) {}
  virtual void StrokeAndReplaceClip(const TkvPDState&) {}
  virtual void BeginTextShow(const TkvPDState&) {}
  virtual void EndTextShow(const TkvPDState&) {}
  // text holds the string's code units.
  virtual void BeginString(const TkvPDState&, const std::u16string&) {}
  virtual void EndString(const TkvPDState&) {}
  // One character at (x, y) in text space, advancing by (dx, dy).
  virtual void DrawChar(const TkvPDState&, uint16_t /*code*/, double /*x*/, double /*y*/,
                        double /*dx*/, double /*dy*/, const std::string& /*glyphName*/) {}
  virtual void ReservedH(const TkvPDState&) {}
  virtual void DrawCharUnicodes(const TkvPDState&, uint16_t, double, double, double, double,
                                const std::u16string&) {}
  virtual void ReservedI(const TkvPDState&) {}
  virtual void EndTextObject(const TkvPDState&) {}
  virtual void DrawImage(const TkvPDState&, TkvPDImage&) {}
  virtual void DrawForm(const TkvPDState&, TkvPDForm&) {}
  // "sh": the shading painted over the whole current clip, in user space.
  virtual void DrawShading(const TkvPDState&, const TkvPDShading&) {}
  virtual void ResetStateStack(const TkvPDState&) {}
  // A whole string when characters are not delivered one by one.
  virtual void DrawString(const TkvPDState&, const std::u16string&, double, double) {}

  bool InterpretType3() const { return FInterpretType3; }
  bool PerCharText() const { return FPerCharText; }
  bool TopDownRegion() const { return FTopDownRegion; }
  const TkvPDMatrix& BaseMatrix() const { return FBaseMatrix; }

 protected:
  bool FInterpretType3 = false;
  bool FPerCharText = false;
  bool FTopDownRegion = false;

 private:
  TkvPDMatrix FBaseMatrix;
  TkvPDMatrix FInverseMatrix;
};
