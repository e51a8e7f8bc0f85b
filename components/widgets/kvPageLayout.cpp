/*
 * Turns page sizes in inches into pixel positions in one column, then answers scroll and
 * coordinate questions from those numbers alone. Build cleans each size, stores it in base units
 * and hands over to Recompute, which places the pages from top to bottom and can run again for a
 * new zoom, turn or border without the sizes. The lookups read what the latest of these runs left
 * behind. Page numbers index the vector unchecked, so callers must keep them within 1 to Count().
 */
#include "kvPageLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Casting a double beyond the int64_t range is undefined, so Round clamps to this first; the bound
// also leaves room to add borders to the result.
constexpr double kMaxMagnitude = 4.6e18;  // about 2^62

}  // namespace

int64_t TkvPageLayout::Round(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(value, -kMaxMagnitude, kMaxMagnitude)));
}

QSizeF TkvPageLayout::SaneInches(QSizeF inches) {
  double width = inches.width(), height = inches.height();
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return {kFallbackWidthInches, kFallbackHeightInches};
  }
  double largest = std::max(width, height);
  if (largest > kMaxPageInches) {
    // Both sides shrink by the same factor: 400 by 100 inches becomes 200 by 50.
    width *= kMaxPageInches / largest;
    height *= kMaxPageInches / largest;
  }
  return {width, height};
}

void TkvPageLayout::Clear() {
  FPages.clear();
  FMaxBaseWidth = FMaxBaseHeight = FMaxWidth = FMaxHeight = 0;
}

void TkvPageLayout::Build(const std::vector<QSizeF>& inches, double scale, bool turned,
                          int border) {
  Clear();
  FPages.reserve(inches.size());
  for (QSizeF size : inches) {
    QSizeF sane = SaneInches(size);
    TkvPageProperties page;
    page.BaseWidth = sane.width() * kBaseUnitsPerInch;
    page.BaseHeight = sane.height() * kBaseUnitsPerInch;
    FMaxBaseWidth = std::max(FMaxBaseWidth, page.BaseWidth);
    FMaxBaseHeight = std::max(FMaxBaseHeight, page.BaseHeight);
    FPages.push_back(page);
  }
  Recompute(scale, turned, border);
}

void TkvPageLayout::Recompute(double scale, bool turned, int border) {
  FBorder = border;
  // Place only ever raises the maxima, so they restart from zero; otherwise a smaller zoom would
  // keep the old, wider range.
  FMaxWidth = FMaxHeight = 0;
  double top = border;
  for (TkvPageProperties& page : FPages) Place(page, scale, turned, top);
}

void TkvPageLayout::Place(TkvPageProperties& page, double scale, bool turned, double& top) {
  page.Width = scale * (turned ? page.BaseHeight : page.BaseWidth);
  page.Height = scale * (turned ? page.BaseWidth : page.BaseHeight);
  page.Top = top;
  FMaxWidth = std::max(FMaxWidth, page.Width);
  FMaxHeight = std::max(FMaxHeight, page.Height);
  // Advancing by the rounded height keeps the tops whole and the gap between windows at exactly
  // one border: heights of 100.4 with a border of 6 give tops 6, 112 and 218.
  top += static_cast<double>(Round(page.Height) + FBorder);
}

QSize TkvPageLayout::SurfaceSize(int pageNo) const {
  const TkvPageProperties& page = Page(pageNo);
  return {static_cast<int>(Round(page.Width)), static_cast<int>(Round(page.Height))};
}

double TkvPageLayout::ColumnBaseLength(bool turned) const {
  double length = 0;
  for (const TkvPageProperties& page : FPages) length += turned ? page.BaseWidth : page.BaseHeight;
  return length;
}

int64_t TkvPageLayout::VerticalRange() const {
  if (FPages.empty()) return 0;
  const TkvPageProperties& last = FPages.back();
  return Round(last.Top + last.Height) + FBorder;
}

int64_t TkvPageLayout::HorizontalRange() const {
  return FPages.empty() ? 0 : Round(FMaxWidth) + 2 * FBorder;
}

int64_t TkvPageLayout::PageTopPosition(int pageNo) const {
  return Round(Page(pageNo).Top - FBorder);
}

int TkvPageLayout::PageAtPosition(int64_t pos, int clientHeight) const {
  const int count = Count();
  if (count == 0) return 1;
  const double at = static_cast<double>(pos);
  auto bottom = [this](int p) { return Page(p).Top + Page(p).Height; };
  // Tops only grow: the last page starting at or above pos, then the first page from there
  // whose bottom edge lies below pos.
  auto after =
      std::upper_bound(FPages.begin(), FPages.end(), at,
                       [](double v, const TkvPageProperties& page) { return v < page.Top; });
  // The number of pages starting at or above pos is also the number of the last such page; none
  // means pos lies in the border above page 1.
  int p = std::max(1, static_cast<int>(after - FPages.begin()));
  while (p > 1 && bottom(p - 1) > at) --p;
  while (p <= count && !(at < bottom(p))) ++p;
  p = std::clamp(p, 1, count);
  // With heights of 100, a border of 6 and a view of 90, pos 80 leaves 26 pixels of page 1 against
  // 58 for the rest, so page 2 wins; at pos 50 it is 56 against 28 and page 1 stays.
  if (at > Page(p).Top && p < count) {
    // The part of p still visible at the top of the view against the rest of the view.
    int64_t visible = Round(bottom(p) - at);
    if (visible < clientHeight - visible - FBorder) ++p;
  }
  return p;
}

int TkvPageLayout::LastVisiblePage(int current, int64_t pos, int clientHeight, int extra,
                                   int limit) const {
  const int count = Count();
  if (count == 0) return 0;
  int a = std::clamp(current, 1, count);
  const double at = static_cast<double>(pos);
  if (a < count && at > Page(a).Top) ++a;
  // x follows the lower end of the pages counted so far, relative to the view's top. Tops 6, 112,
  // 218 and 324 in a view of 250 at pos 0 stop the loop at page 3, the last one that starts inside
  // the view.
  double x = Page(a).Top - at;
  const int stop = std::min(count, current + limit);
  while (a <= stop) {
    x += Page(a).Height + FBorder;
    if (x > clientHeight) break;
    ++a;
  }
  return std::min({count, a + extra, stop});
}

QPoint TkvPageLayout::PageToSurface(QPoint point, int pageNo, double f,
                                    TkvRotationAngle rotation) const {
  const QSize size = SurfaceSize(pageNo);
  const int w = size.width(), h = size.height();
  const int qx = static_cast<int>(Round(point.x() * f)),
            qy = static_cast<int>(Round(point.y() * f));
  // w and h are already those of the turned window. On a 1100 by 850 window at 90 degrees with f =
  // 1, page point (100, 200) lands on (900, 100).
  switch (RotationDegrees(rotation)) {
    case 90:
    case -270:
      return {w - qy, qx};
    case 180:
    case -180:
      return {w - qx, h - qy};
    case 270:
    case -90:
      return {qy, h - qx};
    default:
      return {qx, qy};
  }
}

QPoint TkvPageLayout::SurfaceToPage(QPoint point, int pageNo, double f,
                                    TkvRotationAngle rotation) const {
  const QSize size = SurfaceSize(pageNo);
  const int w = size.width(), h = size.height();
  const int sx = point.x(), sy = point.y();
  QPoint u(sx, sy);
  switch (RotationDegrees(rotation)) {
    case 90:
    case -270:
      u = {sy, w - sx};
      break;
    case 180:
    case -180:
      u = {w - sx, h - sy};
      break;
    case 270:
    case -90:
      u = {h - sy, sx};
      break;
    default:
      break;
  }
  return {static_cast<int>(Round(u.x() / f)), static_cast<int>(Round(u.y() / f))};
}
