#include "content/PDState.h"

#include <algorithm>
#include <cmath>

#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDRunContext.h"
#include "objects/PDRect.h"

namespace {

constexpr double kMatrixLimit = 1e10;

double Clamp(double v) {
  return std::clamp(v, -kMatrixLimit, kMatrixLimit);
}

}  // namespace

TkvPDState::TkvPDState(int rotation, double dpiX, double dpiY, const TkvPDRect* pageBox)
    : DpiX(dpiX), DpiY(dpiY), Rotation(rotation) {
  PageBox = pageBox ? std::array<double, 4>{pageBox->Left(), pageBox->Bottom(), pageBox->Right(),
                                            pageBox->Top()}
                    : std::array<double, 4>{0, 0, 850, 1191};
  double sx = dpiX / 72, sy = dpiY / 72;
  auto [x1, y1, x2, y2] = PageBox;
  switch (rotation) {
    case 90:
      CTM = {0, -sy, sx, 0, -sx * y1, sy * x2};
      DeviceWidth = (y2 - y1) * sx;
      DeviceHeight = (x2 - x1) * sy;
      break;
    case 180:
      CTM = {-sx, 0, 0, -sy, sx * x2, sy * y2};
      DeviceWidth = (x2 - x1) * sx;
      DeviceHeight = (y2 - y1) * sy;
      break;
    case 270:
      CTM = {0, sy, -sx, 0, sx * y2, -sy * x1};
      DeviceWidth = (y2 - y1) * sx;
      DeviceHeight = (x2 - x1) * sy;
      break;
    default:
      CTM = {sx, 0, 0, sy, -sx * x1, -sy * y1};
      DeviceWidth = (x2 - x1) * sx;
      DeviceHeight = (y2 - y1) * sy;
  }
  FFillColorSpace = std::make_shared<TkvPDDeviceGrayColorSpace>();
  FStrokeColorSpace = std::make_shared<TkvPDDeviceGrayColorSpace>();
}

void TkvPDState::CopyValuesFrom(const TkvPDState& o) {
  LineJoin = o.LineJoin;
  DashArray = o.DashArray;
  DashPhase = o.DashPhase;
  LineWidth = o.LineWidth;
  LineCap = o.LineCap;
  MiterLimit = o.MiterLimit;
  FillAlpha = o.FillAlpha;
  Flatness = o.Flatness;
  DpiX = o.DpiX;
  DpiY = o.DpiY;
  DeviceWidth = o.DeviceWidth;
  DeviceHeight = o.DeviceHeight;
  PageBox = o.PageBox;
  LineStartX = o.LineStartX;
  LineStartY = o.LineStartY;
  CurrentX = o.CurrentX;
  CurrentY = o.CurrentY;
  CTM = o.CTM;
  TextMatrix = o.TextMatrix;
  FontSize = o.FontSize;
  Font = o.Font;
  WordSpacing = o.WordSpacing;
  CharSpacing = o.CharSpacing;
  LastGlyphWidth = o.LastGlyphWidth;
  HorzScaling = o.HorzScaling;
  RenderMode = o.RenderMode;
  Leading = o.Leading;
  StrokeAlpha = o.StrokeAlpha;
  FillPattern = o.FillPattern;
  FillColor = o.FillColor;
  StrokeColor = o.StrokeColor;
  StrokePattern = o.StrokePattern;
  FillPaint = o.FillPaint;
  StrokePaint = o.StrokePaint;
  BlendMode = o.BlendMode;
  SoftMask = o.SoftMask;
  Rise = o.Rise;
  Rotation = o.Rotation;
  PageNumber = o.PageNumber;
  RunContext = o.RunContext;
  FPath = o.FPath;
  FFillColorSpace = o.FFillColorSpace;
  FStrokeColorSpace = o.FStrokeColorSpace;
}

std::unique_ptr<TkvPDState> TkvPDState::Clone() const {
  std::unique_ptr<TkvPDState> copy(new TkvPDState());
  copy->CopyValuesFrom(*this);
  return copy;
}

std::unique_ptr<TkvPDState> TkvPDState::CloneForSave(std::unique_ptr<TkvPDState> state) {
  std::unique_ptr<TkvPDState> copy = state->Clone();
  // The saved state's path is never read again: "Q" hands it the path of the state it
  // restores from. So the path moves on, and nothing is copied however deep the saves go.
  state->FPath.reset();
  copy->FParent = std::move(state);
  return copy;
}

std::unique_ptr<TkvPDState> TkvPDState::Restore(std::unique_ptr<TkvPDState> state) {
  if (!state->FParent) return state;
  std::unique_ptr<TkvPDState> parent = std::move(state->FParent);
  parent->FPath = std::move(state->FPath);
  parent->CurrentX = state->CurrentX;
  parent->CurrentY = state->CurrentY;
  parent->LineStartX = state->LineStartX;
  parent->LineStartY = state->LineStartY;
  return parent;
}

const TkvPDPath& TkvPDState::Path() const {
  static const TkvPDPath kEmpty;
  return FPath ? *FPath : kEmpty;
}

TkvPDPath* TkvPDState::GrowPath(size_t points) {
  size_t held = FPath ? FPath->PointCount() : 0;
  bool shared = FPath && FPath.use_count() > 1;
  if (held + points > kMaxPathPoints) return nullptr;
  if (RunContext) {
    // Copying a shared path is work too: a path drawn in many nested runs is paid for
    // in each of them.
    auto cost = static_cast<int64_t>(points + (shared ? held : 0));
    if (RunContext->PathPoints + cost > TkvPDRunContext::kPathPointBudget) return nullptr;
    RunContext->PathPoints += cost;
  }
  if (!FPath) {
    FPath = std::make_shared<TkvPDPath>();
  } else if (shared) {
    FPath = std::make_shared<TkvPDPath>(*FPath);
  }
  return FPath.get();
}

void TkvPDState::MoveTo(double x, double y) {
  if (TkvPDPath* path = GrowPath(1)) path->MoveTo(x, y);
  CurrentX = x;
  CurrentY = y;
}

void TkvPDState::LineTo(double x, double y) {
  if (TkvPDPath* path = GrowPath(1)) path->LineTo(x, y);
  CurrentX = x;
  CurrentY = y;
}

void TkvPDState::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (TkvPDPath* path = GrowPath(3)) path->CurveTo(x1, y1, x2, y2, x3, y3);
  CurrentX = x3;
  CurrentY = y3;
}

void TkvPDState::ClosePath() {
  if (TkvPDPath* path = GrowPath(0)) path->Close();
  if (HasSubpaths()) {
    CurrentX = FPath->SubPaths().back().Start().X;
    CurrentY = FPath->SubPaths().back().Start().Y;
  }
}

void TkvPDState::ConcatMatrix(const TkvPDMatrix& m) {
  TkvPDMatrix product = m.Multiply(CTM);
  CTM = {Clamp(product.a), Clamp(product.b), Clamp(product.c),
         Clamp(product.d), Clamp(product.e), Clamp(product.f)};
}

void TkvPDState::SetTextLine(double x, double y) {
  LineStartX = CurrentX = x;
  LineStartY = CurrentY = y;
}

void TkvPDState::Advance(double dx, double dy) {
  CurrentX += dx;
  CurrentY += dy;
}

TkvPDState::TRGB TkvPDState::GetFillRGB() const {
  TRGB rgb{FillColor[0], FillColor[1], FillColor[2]};
  if (FFillColorSpace) FFillColorSpace->GetRGB(FillColor, rgb);
  return rgb;
}

TkvPDState::TRGB TkvPDState::GetStrokeRGB() const {
  TRGB rgb{0, 0, 0};
  if (FStrokeColorSpace) FStrokeColorSpace->GetRGB(StrokeColor, rgb);
  return rgb;
}

void TkvPDState::TextVectorToUser(double x, double y, double& outX, double& outY) const {
  outX = TextMatrix.a * x + TextMatrix.b * y;
  outY = TextMatrix.c * x + TextMatrix.d * y;
}

double TkvPDState::EffectiveFontSize() const {
  double u = TextMatrix.c * FontSize, v = TextMatrix.d * FontSize;
  double p = CTM.a * u + CTM.c * v, q = CTM.b * u + CTM.d * v;
  return std::sqrt(p * p + q * q);
}
