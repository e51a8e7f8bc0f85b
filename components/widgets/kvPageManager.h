#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <deque>
#include <memory>

#include "kvPageLayout.h"
#include "kvPageSurface.h"
#include "kvViewerTypes.h"

class TkvHighlightWidget;
class TkvPDFViewer;
class TkvRenderScheduler;
class TkvViewerWidget;

// The viewer's engine room: the geometry of every page in one column, the zoom, its type and
// the rotation turned into pixel sizes, the current page from the scroll position, and a
// small window of live page windows for the pages in and near the view.
class TkvPageManager {
 public:
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 3200;
  // No page window grows beyond this many pixels either way.
  static constexpr int kMaxSurfaceSide = 32767;
  // The whole column stays within what a scroll position can address, with room to spare.
  static constexpr int64_t kMaxColumn = int64_t{1} << 30;
  // Pages kept with windows beyond the visible ones, on each side, when the user scrolls.
  static constexpr int kExtraPages = 2;
  // At most this many pages after the current one have windows, however small they are.
  static constexpr int kMaxWindowPages = 200;
  // Pages laid out at most: no real document comes near, and a page tree may claim any
  // count it likes.
  static constexpr int kMaxPages = 1'000'000;

  explicit TkvPageManager(TkvPDFViewer& viewer);
  ~TkvPageManager();
  TkvPageManager(const TkvPageManager&) = delete;
  TkvPageManager& operator=(const TkvPageManager&) = delete;

  // Builds the layout from the document and shows the current page.
  void Activate();
  // Frees the page windows and empties the scroll ranges.
  void Deactivate();
  // After a change of border, rotation or display resolution.
  void Relayout();
  // Recomputes sizes and tops from the stored page sizes (after a zoom change).
  void RecomputeLayout();

  void SetZoom(double zoom);
  void SetZoomType(TkvStdZoomType type);
  double StdZoom(TkvStdZoomType type) const;
  void SetRotation(TkvRotationAngle rotation);
  // Scrolls so that page (and its point (x, y) when either is not 0) comes into view;
  // returns the new current page.
  int GoToPage(int page, int y, int x);
  void ScrollToPosition(int64_t position, int extra);
  void UpdateVisiblePages(int64_t position, int extra);
  int PageAtPosition(int64_t position) const;
  int64_t PageTopPosition(int page) const;
  TkvPageSurface* SurfaceOfPage(int page) const;
  QPoint PageToSurface(QPoint point, int page) const;
  QPoint SurfaceToPage(QPoint point, int page) const;
  // Puts every page window (and the widgets on it) where the scroll position says.
  void PlaceSurfaces();

  // The search highlight: a rectangle in page coordinates on page.
  void ShowHighlight(const QRect& rect, int page);
  void HideHighlight();
  bool HighlightShown() const { return FHighlightShown; }
  // The top-left corner on screen of the highlight's rectangle, in surface coordinates of the
  // current rotation and zoom.
  QPoint HighlightTopLeft() const;
  TkvHighlightWidget& Highlight() const { return *FHighlight; }

  int CurrentPage() const { return FCurrentPage; }
  int FirstVisible() const { return FFirstVisible; }
  int LastVisible() const { return FLastVisible; }
  int SurfaceCount() const { return static_cast<int>(FSurfaces.size()); }
  double Zoom() const { return FZoom; }
  TkvStdZoomType ZoomType() const { return FZoomType; }
  TkvRotationAngle Rotation() const { return FRotation; }
  // A layout step of the manager is running.
  bool Busy() const { return FBusy > 0; }
  // The manager itself is moving the scroll bars.
  bool MovingScrollBars() const { return FMovingScrollBars > 0; }
  const TkvPageLayout& Layout() const { return FLayout; }
  TkvRenderScheduler& Scheduler() const { return *FScheduler; }
  // Every page window has the picture it needs for what it shows.
  bool Settled() const;

 private:
  class TBusy;

  bool Showing() const;
  double Scale() const;
  // Pixels of the page window per page-coordinate pixel.
  double SurfaceFactor() const;
  // The largest zoom at which no page side exceeds kMaxSurfaceSide and the column fits.
  double ZoomCap() const;
  void BuildLayout();
  void UpdateRanges();
  void SetPositions(int64_t vertical, int64_t horizontal);
  int64_t VerticalPosition() const;
  int64_t HorizontalPosition() const;
  void SyncSurfaces();
  TkvPageSurfacePtr NewSurface(int page);
  void FreeSurfaces();
  void PlaceSurface(TkvPageSurface& surface);
  void PlaceWidget(TkvViewerWidget& widget, TkvPageSurface& surface, bool normalise);
  void SetCurrentPage(int page);

  TkvPDFViewer& FViewer;
  std::unique_ptr<TkvRenderScheduler> FScheduler;
  std::unique_ptr<TkvHighlightWidget> FHighlight;
  bool FHighlightShown = false;
  // Declared after the highlight: windows go first and hand it back as they go.
  std::deque<TkvPageSurfacePtr> FSurfaces;
  TkvPageLayout FLayout;
  int FCurrentPage = 1;
  int FFirstVisible = 0;
  int FLastVisible = -1;
  TkvRotationAngle FRotation = TkvRotationAngle::ra0;
  int FBusy = 0;
  int FMovingScrollBars = 0;
  double FZoom = 100;
  TkvStdZoomType FZoomType = TkvStdZoomType::sztFitWidth;
  bool FApplyingZoomType = false;
};
