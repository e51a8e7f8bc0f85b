#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Object.h"
#include "content/PDBlendMode.h"
#include "content/PDColorSpace.h"
#include "content/PDMatrix.h"
#include "content/PDPath.h"
#include "content/PDPatternPaint.h"

class TkvPDFont;
class TkvPDRect;
class TkvPDSoftMask;
struct TkvPDRunContext;

// The graphics and text state the content interpreter changes and the devices read.
// The path's current point and the text position are one and the same point; text
// positions are in text space (before the text matrix and the CTM).
class TkvPDState : public TkvObject {
 public:
  using TColor = TkvPDColorSpace::TColor;
  using TRGB = TkvPDColorSpace::TRGB;

  // The page set-up: the CTM maps user space to device pixels at the resolutions, the
  // page rotated by rotation (0, 90, 180, 270; other values count as 0). pageBox may be
  // nullptr (a box of 0 0 850 1191 is used then).
  TkvPDState(int rotation, double dpiX, double dpiY, const TkvPDRect* pageBox);
  TkvPDState(const TkvPDState&) = delete;
  TkvPDState& operator=(const TkvPDState&) = delete;

  // One path holds at most this many points; more are ignored. Drawing the path costs
  // several times what holding it does, so the bound keeps a page's memory in tens of MB.
  static constexpr size_t kMaxPathPoints = 500'000;

  // A copy with its own matrices and dash array; colour spaces and font are shared, and so
  // is the path until one of the two changes it. The copy has no saved parent: a nested
  // run cannot restore past its own saves.
  std::unique_ptr<TkvPDState> Clone() const;
  // "q": a copy whose parent is state.
  static std::unique_ptr<TkvPDState> CloneForSave(std::unique_ptr<TkvPDState> state);
  // "Q": the parent, which takes over the path, current point and line start of state;
  // state itself when it has no parent.
  static std::unique_ptr<TkvPDState> Restore(std::unique_ptr<TkvPDState> state);
  bool HasParent() const { return FParent != nullptr; }

  // Path construction in user space.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();
  void ClearPath() { FPath.reset(); }
  bool HasCurrentPoint() const { return FPath && FPath->HasCurrentPoint(); }
  bool HasSubpaths() const { return FPath && FPath->HasSubpaths(); }
  const TkvPDPath& Path() const;

  // CTM := m × CTM, entries clamped to ±1e10.
  void ConcatMatrix(const TkvPDMatrix& m);
  void SetTextLine(double x, double y);
  void Advance(double dx, double dy);

  // Colours through their colour spaces, as 16.16 values.
  TRGB GetFillRGB() const;
  TRGB GetStrokeRGB() const;
  // (x, y) through the linear part of the text matrix.
  void TextVectorToUser(double x, double y, double& outX, double& outY) const;
  // The length of (0, font size) through the text matrix and the CTM.
  double EffectiveFontSize() const;

  // Colour spaces are shared between states; a state never changes one.
  void SetFillColorSpace(std::shared_ptr<const TkvPDColorSpace> space) {
    FFillColorSpace = std::move(space);
  }
  void SetStrokeColorSpace(std::shared_ptr<const TkvPDColorSpace> space) {
    FStrokeColorSpace = std::move(space);
  }
  const TkvPDColorSpace* FillColorSpace() const { return FFillColorSpace.get(); }
  const TkvPDColorSpace* StrokeColorSpace() const { return FStrokeColorSpace.get(); }

  // The values of the state, by the names the operators give them.
  int LineJoin = 0;
  std::vector<float> DashArray;
  double DashPhase = 0;
  double LineWidth = 1.0;
  int LineCap = 0;
  double MiterLimit = 10.0;
  double FillAlpha = 1.0;
  double Flatness = 1.0;
  double DpiX, DpiY;
  double DeviceWidth = 0, DeviceHeight = 0;
  std::array<double, 4> PageBox;  // left, bottom, right, top
  double LineStartX = 0, LineStartY = 0;
  double CurrentX = 0, CurrentY = 0;
  TkvPDMatrix CTM;
  TkvPDMatrix TextMatrix;
  double FontSize = 0;
  TkvPDFont* Font = nullptr;  // owned by the resources it came from
  double WordSpacing = 0;
  double CharSpacing = 0;
  double LastGlyphWidth = 0;
  double HorzScaling = 1.0;
  double RenderMode = 0;
  double Leading = 0;
  double StrokeAlpha = 1.0;
  int FillPattern = 0;
  TColor FillColor{};
  TColor StrokeColor{};
  int StrokePattern = 0;
  // The patterns "scn" and "SCN" selected in a Pattern space; empty otherwise.
  TkvPDPatternPaint FillPaint;
  TkvPDPatternPaint StrokePaint;
  // Set by "gs": how painted colours blend with the backdrop, and the soft mask they
  // are painted through (nullptr: none).
  TkvPDBlendMode BlendMode = TkvPDBlendMode::bmNormal;
  std::shared_ptr<const TkvPDSoftMask> SoftMask;
  double Rise = 0;
  int Rotation;
  int PageNumber = 0;
  // The run context of the page render this state belongs to (not owned); nested runs started
  // with this state, by the interpreter or by a device, share its bounds.
  TkvPDRunContext* RunContext = nullptr;

 private:
  TkvPDState() = default;
  void CopyValuesFrom(const TkvPDState& other);
  // The path to add points to, copied first when another state shares it; nullptr when
  // the points would pass the bound of one path or of the page.
  TkvPDPath* GrowPath(size_t points);

  // Shared with copies of the state until changed; nullptr for an empty path.
  std::shared_ptr<TkvPDPath> FPath;
  std::shared_ptr<const TkvPDColorSpace> FFillColorSpace;
  std::shared_ptr<const TkvPDColorSpace> FStrokeColorSpace;
  std::unique_ptr<TkvPDState> FParent;
};
