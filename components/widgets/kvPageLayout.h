#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <vector>

#include "kvViewerTypes.h"

// One page of the column. Base sizes are in units of 1/110 inch; Width, Height and Top are
// pixels at the current zoom and rotation, Top counted from the top of the scrollable content.
struct TkvPageProperties {
  double BaseWidth = 0;
  double BaseHeight = 0;
  double Width = 0;
  double Height = 0;
  double Top = 0;
};

// The geometry of every page in one continuous column, in plain numbers: scrolling and page
// lookup never touch the document. Pages are numbered from 1.
class TkvPageLayout {
 public:
  static constexpr double kBaseUnitsPerInch = 110;
  // The largest side laid out, in inches: PDF's limit for a page without a user unit. Larger
  // pages are shrunk to it, keeping their shape.
  static constexpr double kMaxPageInches = 200;
  // What a page without a usable size is shown as: US Letter, as other readers do.
  static constexpr double kFallbackWidthInches = 8.5;
  static constexpr double kFallbackHeightInches = 11;

  // Nearest whole number, halves to the even neighbour; non-finite values give 0 and
  // magnitudes are kept within 2^62.
  static int64_t Round(double value);
  // A page size in inches as it is laid out: finite, positive and at most kMaxPageInches.
  static QSizeF SaneInches(QSizeF inches);

  // Lays out pages of the given sizes (inches, the page's own rotation applied). scale is
  // pixels per base unit (DPI / 110 × zoom / 100); turned swaps width and height.
  void Build(const std::vector<QSizeF>& inches, double scale, bool turned, int border);
  // Recomputes the shown sizes and tops from the stored base sizes.
  void Recompute(double scale, bool turned, int border);
  void Clear();

  int Count() const { return static_cast<int>(FPages.size()); }
  const TkvPageProperties& Page(int pageNo) const {
    return FPages[static_cast<size_t>(pageNo - 1)];
  }
  // The size of the page's window: round(Width) × round(Height).
  QSize SurfaceSize(int pageNo) const;
  double MaxBaseWidth() const { return FMaxBaseWidth; }
  double MaxBaseHeight() const { return FMaxBaseHeight; }
  double MaxWidth() const { return FMaxWidth; }
  double MaxHeight() const { return FMaxHeight; }
  // The sum of the base sides that run down the column (heights, or widths when turned).
  double ColumnBaseLength(bool turned) const;

  int64_t VerticalRange() const;
  int64_t HorizontalRange() const;
  // The vertical scroll position that puts the page's top edge one border below the view's top.
  int64_t PageTopPosition(int pageNo) const;
  // The page that fills most of a view of clientHeight pixels scrolled to pos.
  int PageAtPosition(int64_t pos, int clientHeight) const;
  // The last page that keeps a window when current is the current page and the view is
  // scrolled to pos, extra pages beyond the visible ones; never more than limit pages after
  // current, so that tiny pages cannot ask for thousands of windows.
  int LastVisiblePage(int current, int64_t pos, int clientHeight, int extra, int limit) const;

  // Page coordinates (pixels of the unrotated page at zoom 100 and the screen's resolution)
  // to and from surface coordinates (pixels in the page's window); f = DPI × zoom / (100 × PPI).
  QPoint PageToSurface(QPoint point, int pageNo, double f, TkvRotationAngle rotation) const;
  QPoint SurfaceToPage(QPoint point, int pageNo, double f, TkvRotationAngle rotation) const;

 private:
  void Place(TkvPageProperties& page, double scale, bool turned, double& top);

  std::vector<TkvPageProperties> FPages;
  double FMaxBaseWidth = 0, FMaxBaseHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
  int FBorder = 0;
};
