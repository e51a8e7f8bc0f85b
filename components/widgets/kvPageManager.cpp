/*
 * Keeps the page windows, scroll bars, zoom, rotation and current page of the viewer in step with
 * the page layout. Changes of zoom, rotation or page recompute the layout if needed, set the
 * scroll ranges and positions, and then go through ScrollToPosition, which picks the current page,
 * derives the range of pages that get a window and has SyncSurfaces create, drop and place those
 * windows. Ranges must be updated before positions, and the current page before the visible range,
 * because each step reads the result of the one before. While nothing is showing, a requested
 * page, zoom or rotation is only stored, and Activate picks it up.
 */
#include "kvPageManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "kvControlScrollBar.h"
#include "kvCstPDFDoc.h"
#include "kvHighlightWidget.h"
#include "kvMeasurementUnit.h"
#include "kvPDFViewer.h"
#include "kvPageSurface.h"
#include "kvRegion.h"
#include "kvRegionSelectionWidget.h"
#include "kvRenderScheduler.h"

// Counts nested layout steps (or scroll bar moves) while in scope.
class TkvPageManager::TBusy {
 public:
  // A counter instead of a flag lets scopes nest, as when Activate calls SetZoom; the destructor
  // restores it on early returns too.
  explicit TBusy(int& counter) : FCounter(counter) { ++FCounter; }
  ~TBusy() { --FCounter; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  int& FCounter;
};

namespace {

// Zoom values are kept to two decimals, halves away from zero.
double RoundZoom(double zoom) {
  return std::round(zoom * 100) / 100;
}

}  // namespace

TkvPageManager::TkvPageManager(TkvPDFViewer& viewer)
    : FViewer(viewer),
      FScheduler(std::make_unique<TkvRenderScheduler>()),
      FHighlight(std::make_unique<TkvHighlightWidget>(viewer.viewport())) {
  // The queued connection delivers the signal from the viewer's event loop, not from inside the
  // scheduler's own call.
  QObject::connect(FScheduler.get(), &TkvRenderScheduler::OnIdle, &FViewer,
                   &TkvPDFViewer::OnRenderIdle, Qt::QueuedConnection);
}

TkvPageManager::~TkvPageManager() {
  // The windows hold a reference to the scheduler, so they go while it and the highlight widget
  // still exist, whatever the order of the members.
  FSurfaces.clear();
}

bool TkvPageManager::Showing() const {
  return FViewer.IsShowing() && FLayout.Count() > 0;
}

// Pixels per base unit at the current zoom: at 110 DPI and zoom 100 it is 1, at zoom 50 it is 0.5.
double TkvPageManager::Scale() const {
  return FViewer.DisplayDPI() / TkvPageLayout::kBaseUnitsPerInch / 100 * FZoom;
}

// Pixels in a page window per page coordinate. With DPI equal to the screen's resolution, zoom 150
// gives 1.5.
double TkvPageManager::SurfaceFactor() const {
  return FViewer.DisplayDPI() * FZoom / (100 * MeasurementUnit::ScreenPixelsPerInch());
}

// The largest zoom at which the biggest page side stays within kMaxSurfaceSide and the whole
// column within kMaxColumn. The column limit depends on the rotation, since turned pages stack by
// width. A cap of 123.456 becomes 123.45, where RoundZoom would go up to 123.46. The result is
// never below kMinZoom, even if the limits ask for less.
double TkvPageManager::ZoomCap() const {
  const double perZoom = FViewer.DisplayDPI() / TkvPageLayout::kBaseUnitsPerInch / 100;
  double cap = kMaxZoom;
  const double side = std::max(FLayout.MaxBaseWidth(), FLayout.MaxBaseHeight()) * perZoom;
  if (side > 0) cap = std::min(cap, kMaxSurfaceSide / side);
  // Each page adds a border and up to half a pixel of rounding to the column.
  const double column = FLayout.ColumnBaseLength(IsTurned(FRotation)) * perZoom;
  const double fixed =
      static_cast<double>(FLayout.Count()) * (FViewer.BorderWidth() + 1) + FViewer.BorderWidth();
  if (column > 0) cap = std::min(cap, (static_cast<double>(kMaxColumn) - fixed) / column);
  // Rounded down, so that the capped zoom never overshoots.
  return std::max(kMinZoom, std::floor(cap * 100) / 100);
}

void TkvPageManager::BuildLayout() {
  const TkvCustomPDFDocument* document = FViewer.PDFDocument();
  // The layout may hold fewer pages than the document, so the methods here check page numbers
  // against FLayout.Count().
  const int count = document ? std::min(document->PageCount(), kMaxPages) : 0;
  std::vector<QSizeF> sizes(static_cast<size_t>(std::max(count, 0)));
  for (int page = 1; page <= count; ++page) {
    double width = 0, height = 0;
    try {
      document->GetPageSize(page, TkvMeasurementUnit::muInches, width, height);
    } catch (const std::exception&) {
      // A page that cannot be measured is laid out at the fallback size and stays white.
      width = height = 0;
    }
    sizes[static_cast<size_t>(page - 1)] = QSizeF(width, height);
  }
  FLayout.Build(sizes, Scale(), IsTurned(FRotation), FViewer.BorderWidth());
}

void TkvPageManager::RecomputeLayout() {
  FLayout.Recompute(Scale(), IsTurned(FRotation), FViewer.BorderWidth());
}

void TkvPageManager::UpdateRanges() {
  // The counter stays raised during both calls, marking the resulting moves as the manager's own.
  TBusy moving(FMovingScrollBars);
  FViewer.VertScrollBar().SetRange(FLayout.VerticalRange());
  FViewer.HorzScrollBar().SetRange(FLayout.HorizontalRange());
}

// Callers read VerticalPosition() back afterwards instead of relying on the value they asked for,
// since a scroll bar may stop at the end of its range.
void TkvPageManager::SetPositions(int64_t vertical, int64_t horizontal) {
  TBusy moving(FMovingScrollBars);
  FViewer.VertScrollBar().SetPosition(vertical);
  FViewer.HorzScrollBar().SetPosition(horizontal);
}

int64_t TkvPageManager::VerticalPosition() const {
  return FViewer.VertScrollBar().Position();
}

int64_t TkvPageManager::HorizontalPosition() const {
  return FViewer.HorzScrollBar().Position();
}

void TkvPageManager::SetCurrentPage(int page) {
  // Stored before the signals, so that handlers already read the new page. Nothing is scrolled
  // here; ScrollToPosition updates the windows afterwards.
  FCurrentPage = page;
  emit FViewer.OnPageChange(FCurrentPage);
  emit FViewer.OnChange();
}

void TkvPageManager::Activate() {
  TBusy busy(FBusy);
  // Windows of the previous document go before the scheduler is given another source.
  FreeSurfaces();
  HideHighlight();
  const TkvCustomPDFDocument* document = FViewer.PDFDocument();
  FScheduler->SetSource(document ? document->Source() : TkvDocumentSource());
  BuildLayout();
  // GoToPage may have stored any page while nothing was showing: page 50 of a 10-page document
  // becomes 10, and an empty layout gives 1.
  FCurrentPage = std::clamp(FCurrentPage, 1, std::max(1, FLayout.Count()));
  // A huge page or resolution must not make a window beyond the cap, whatever zoom was asked.
  if (FZoom > ZoomCap()) {
    FZoom = ZoomCap();
    RecomputeLayout();
  }
  UpdateRanges();
  if (!Showing()) return;
  SetPositions(PageTopPosition(FCurrentPage), 0);
  const double zoom = FZoom;
  if (FZoomType == TkvStdZoomType::sztFitPage || FZoomType == TkvStdZoomType::sztFitWidth) {
    SetZoomType(FZoomType);
  }
  // If the fit changed the zoom, SetZoom has already placed the windows and raised these signals;
  // otherwise it is done here.
  if (FZoom == zoom) {
    UpdateVisiblePages(PageTopPosition(FCurrentPage), 0);
    emit FViewer.OnZoomChange(FZoom);
    emit FViewer.OnChange();
  }
  emit FViewer.OnPageChange(FCurrentPage);
  emit FViewer.OnChange();
}

void TkvPageManager::Deactivate() {
  FreeSurfaces();
  HideHighlight();
  FScheduler->SetSource(TkvDocumentSource());
  FLayout.Clear();
  // An empty range, for which SurfaceOfPage finds no window whatever the page. The current page
  // and zoom are kept for the next Activate.
  FFirstVisible = 0;
  FLastVisible = -1;
  UpdateRanges();
}

void TkvPageManager::Relayout() {
  if (!Showing()) return;
  if (FZoomType == TkvStdZoomType::sztFitPage || FZoomType == TkvStdZoomType::sztFitWidth) {
    const double zoom = FZoom;
    SetZoomType(FZoomType);
    // A zoom change laid the pages out again; an unchanged zoom still needs the new turn.
    if (FZoom != zoom) return;
  }
  TBusy busy(FBusy);
  // Read from the old layout, before RecomputeLayout. The pixel distance into the current page is
  // carried over: if its top position moves from 500 to 800, position 540 becomes 840.
  const int64_t before = PageTopPosition(FCurrentPage);
  const int64_t position = VerticalPosition();
  const double cap = ZoomCap();
  // A turn or a wider border can lengthen the column and so lower the cap below the current zoom.
  const bool capped = FZoom > cap;
  if (capped) FZoom = cap;
  RecomputeLayout();
  UpdateRanges();
  SetPositions(PageTopPosition(FCurrentPage) + position - before, HorizontalPosition());
  ScrollToPosition(VerticalPosition(), kExtraPages);
  if (capped) {
    emit FViewer.OnZoomChange(FZoom);
    emit FViewer.OnChange();
  }
}

double TkvPageManager::StdZoom(TkvStdZoomType type) const {
  if (!Showing() || type == TkvStdZoomType::sztCustom) return FZoom;
  if (type == TkvStdZoomType::sztActualSize) return 100;
  // Pixels per base unit at zoom 100. The fit uses the largest page sides, so it suits every page.
  // With c = 1, a border of 6 and a view of 947 by 617, a page of 935 by 1210 units gives 100 for
  // the width and 50 for the whole page. The result is neither rounded nor capped; SetZoom does
  // that.
  const double c = FViewer.DisplayDPI() / TkvPageLayout::kBaseUnitsPerInch;
  const double border = 2.0 * FViewer.BorderWidth();
  const double w = FViewer.ClientWidth() - border, h = FViewer.ClientHeight() - border;
  const bool turned = IsTurned(FRotation);
  const double across = turned ? FLayout.MaxBaseHeight() : FLayout.MaxBaseWidth();
  const double down = turned ? FLayout.MaxBaseWidth() : FLayout.MaxBaseHeight();
  double zoom = w / (c * across) * 100;
  if (type == TkvStdZoomType::sztFitPage) zoom = std::min(zoom, h / (c * down) * 100);
  return std::isfinite(zoom) ? zoom : FZoom;
}

void TkvPageManager::SetZoomType(TkvStdZoomType type) {
  FZoomType = type;
  if (!Showing() || type == TkvStdZoomType::sztCustom) return;
  // Without this flag SetZoom would take the value for a custom zoom and overwrite the type just
  // stored.
  FApplyingZoomType = true;
  SetZoom(StdZoom(type));
  FApplyingZoomType = false;
}

void TkvPageManager::SetZoom(double zoom) {
  if (!FApplyingZoomType) FZoomType = TkvStdZoomType::sztCustom;
  // Also turns away NaN and infinity, which the clamp below could not bring to a usable value in
  // every case.
  if (!std::isfinite(zoom) || zoom == FZoom) return;
  TBusy busy(FBusy);
  const double old = FZoom;
  FZoom = RoundZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
  if (!Showing()) return;
  // The reading point: the offset into the current page, and the horizontal share.
  const int64_t offset = VerticalPosition() - PageTopPosition(FCurrentPage);
  const int64_t range = FLayout.HorizontalRange();
  const int64_t percent =
      range > 0 ? TkvPageLayout::Round(static_cast<double>(HorizontalPosition()) / range * 100) : 0;
  // Only zooming in is checked against the cap, so zooming out works even from above it.
  if (FZoom > old) FZoom = std::min(FZoom, ZoomCap());
  // A fit zoom of 66.666 differs from a stored 66.67 at the first check but rounds to it, so there
  // is nothing to lay out again.
  if (FZoom == old) return;
  RecomputeLayout();
  UpdateRanges();
  int64_t x = 0, y = 0;
  if (FHighlightShown) {
    // The corner is computed with the new zoom and page sizes, hence after RecomputeLayout.
    const QPoint corner = HighlightTopLeft();
    x = corner.x();
    y = corner.y() - FViewer.BorderWidth();
  } else {
    // Position 300 in a range of 1200 is 25 percent, which becomes 600 when the range grows to
    // 2400.
    x = TkvPageLayout::Round(static_cast<double>(FLayout.HorizontalRange()) / 100 * percent);
    // The offset grows with the page, so the same line stays at the top of the view.
    y = TkvPageLayout::Round(static_cast<double>(offset) * FZoom / old);
  }
  SetPositions(PageTopPosition(FCurrentPage) + y, x);
  ScrollToPosition(VerticalPosition(), kExtraPages);
  emit FViewer.OnZoomChange(FZoom);
  emit FViewer.OnChange();
}

void TkvPageManager::SetRotation(TkvRotationAngle rotation) {
  if (rotation == FRotation) return;
  FRotation = rotation;
  // Does nothing while no pages are showing; the stored rotation is then used by the next
  // BuildLayout.
  Relayout();
}

int TkvPageManager::GoToPage(int page, int y, int x) {
  if (!Showing()) {
    FCurrentPage = std::max(page, 1);
    return FCurrentPage;
  }
  const int target = std::clamp(page, 1, FLayout.Count());
  int64_t position = PageTopPosition(target);
  int64_t sx = 0;
  if (x != 0 || y != 0) {
    const QPoint surface = PageToSurface(QPoint(x, y), target);
    // The page top position already leaves one border above the page, and this adds another above
    // the point: with a top of 112, a border of 6 and a surface y of 50 the view scrolls to 150,
    // putting the point 12 pixels down.
    position += surface.y() - FViewer.BorderWidth();
    sx = surface.x();
  }
  SetPositions(position, std::max<int64_t>(sx - FViewer.BorderWidth(), 0));
  ScrollToPosition(VerticalPosition(), kExtraPages);
  // Can differ from the target, for example when the end of the column stops the scrolling early.
  return FCurrentPage;
}

void TkvPageManager::ScrollToPosition(int64_t position, int extra) {
  if (!Showing()) return;
  const int page = PageAtPosition(position);
  if (page != FCurrentPage) SetCurrentPage(page);
  UpdateVisiblePages(position, extra);
}

void TkvPageManager::UpdateVisiblePages(int64_t position, int extra) {
  if (!Showing()) return;
  // One page more than extra is kept before the current one, because PageAtPosition can name the
  // next page while the previous is still partly in view. Page 5 with extra 1 starts the range at
  // 3.
  FFirstVisible = std::max(1, FCurrentPage - extra - 1);
  FLastVisible = std::max(
      FFirstVisible, FLayout.LastVisiblePage(FCurrentPage, position, FViewer.ClientHeight(), extra,
                                             kMaxWindowPages));
  if (VerticalPosition() != position) SetPositions(position, HorizontalPosition());
  SyncSurfaces();
}

int TkvPageManager::PageAtPosition(int64_t position) const {
  return FLayout.PageAtPosition(position, FViewer.ClientHeight());
}

int64_t TkvPageManager::PageTopPosition(int page) const {
  if (page < 1 || page > FLayout.Count()) return 0;
  return FLayout.PageTopPosition(page);
}

TkvPageSurface* TkvPageManager::SurfaceOfPage(int page) const {
  if (page < FFirstVisible || page > FLastVisible) return nullptr;
  const size_t index = static_cast<size_t>(page - FFirstVisible);
  // The deque holds consecutive pages from FFirstVisible on. The size check covers the time when
  // the range is set but the windows are freed or not yet made.
  return index < FSurfaces.size() ? FSurfaces[index].get() : nullptr;
}

QPoint TkvPageManager::PageToSurface(QPoint point, int page) const {
  if (page < 1 || page > FLayout.Count()) return point;
  return FLayout.PageToSurface(point, page, SurfaceFactor(), FRotation);
}

QPoint TkvPageManager::SurfaceToPage(QPoint point, int page) const {
  if (page < 1 || page > FLayout.Count()) return point;
  return FLayout.SurfaceToPage(point, page, SurfaceFactor(), FRotation);
}

TkvPageSurfacePtr TkvPageManager::NewSurface(int page) {
  TkvPageSurfacePtr surface(new TkvPageSurface(FViewer.viewport(), *FScheduler, page,
                                               MeasurementUnit::ScreenPixelsPerInch()));
  FViewer.AttachSurface(*surface);
  return surface;
}

// Windows still in range are reused, not rebuilt: going from pages 3 to 7 to pages 5 to 9 drops 3
// and 4 and adds 8 and 9. A jump beyond the old range empties the deque, and the missing pages can
// then no longer be counted from its ends.
void TkvPageManager::SyncSurfaces() {
  while (!FSurfaces.empty() && FSurfaces.front()->PageNo() < FFirstVisible) FSurfaces.pop_front();
  while (!FSurfaces.empty() && FSurfaces.back()->PageNo() > FLastVisible) FSurfaces.pop_back();
  if (FSurfaces.empty()) {
    for (int page = FFirstVisible; page <= FLastVisible; ++page) {
      FSurfaces.push_back(NewSurface(page));
    }
  } else {
    for (int page = FSurfaces.front()->PageNo() - 1; page >= FFirstVisible; --page) {
      FSurfaces.push_front(NewSurface(page));
    }
    for (int page = FSurfaces.back()->PageNo() + 1; page <= FLastVisible; ++page) {
      FSurfaces.push_back(NewSurface(page));
    }
  }
  PlaceSurfaces();
}

void TkvPageManager::FreeSurfaces() {
  FSurfaces.clear();
}

void TkvPageManager::PlaceSurfaces() {
  for (auto& surface : FSurfaces) PlaceSurface(*surface);
}

void TkvPageManager::PlaceSurface(TkvPageSurface& surface) {
  const int page = surface.PageNo();
  const QSize size = FLayout.SurfaceSize(page);
  // Taking at least the view's width centres a narrow column: a page 600 wide in a view of 1000
  // starts at 200, less the horizontal position.
  const int64_t content = std::max<int64_t>(
      TkvPageLayout::Round(FLayout.MaxWidth()) + 2 * FViewer.BorderWidth(), FViewer.ClientWidth());
  const int64_t left = (content - size.width()) / 2 - HorizontalPosition();
  const int64_t top = TkvPageLayout::Round(FLayout.Page(page).Top) - VerticalPosition();
  surface.Place(QRect(static_cast<int>(left), static_cast<int>(top), size.width(), size.height()),
                FRotation);
  // Overlays keep their corners in page coordinates, so each placement works out their bounds
  // again for the current zoom and rotation.
  if (FHighlightShown && FHighlight->PageNumber() == page) PlaceWidget(*FHighlight, surface, true);
  for (const auto* regions : {&FViewer.SelectedRegions(), &FViewer.HighlightedRegions()}) {
    for (const auto& region : *regions) {
      if (region->Widget().PageNumber() == page) {
        PlaceWidget(region->Widget(), surface, region->Normalise());
      }
    }
  }
}

void TkvPageManager::PlaceWidget(TkvViewerWidget& widget, TkvPageSurface& surface, bool normalise) {
  const int page = surface.PageNo();
  const QRect bounds = widget.BoundsFor(PageToSurface(widget.Corner1(), page),
                                        PageToSurface(widget.Corner2(), page), normalise);
  // In Qt setParent hides the widget and resets its position, so the geometry and show() must
  // follow it.
  if (widget.parentWidget() != &surface) widget.setParent(&surface);
  widget.setGeometry(bounds);
  widget.show();
  widget.raise();
}

void TkvPageManager::ShowHighlight(const QRect& rect, int page) {
  FHighlightShown = true;
  // The second corner is built from width and height because QRect::bottomRight() lies one pixel
  // short: (10, 20) sized 30 by 40 gives (40, 60), not (39, 59).
  FHighlight->SetCorners(rect.topLeft(), rect.topLeft() + QPoint(rect.width(), rect.height()));
  FHighlight->SetPageNumber(page);
  if (TkvPageSurface* surface = SurfaceOfPage(page)) {
    PlaceWidget(*FHighlight, *surface, true);
  } else {
    // The highlight still counts as shown, so PlaceSurface brings it up once the page gets a
    // window.
    FHighlight->hide();
  }
}

QPoint TkvPageManager::HighlightTopLeft() const {
  const int page = FHighlight->PageNumber();
  return QRect(PageToSurface(FHighlight->Corner1(), page),
               PageToSurface(FHighlight->Corner2(), page))
      .normalized()
      .topLeft();
}

void TkvPageManager::HideHighlight() {
  FHighlightShown = false;
  FHighlight->hide();
  // Back to the viewport, since a Qt parent deletes its children and page windows come and go.
  if (FHighlight->parentWidget() != FViewer.viewport()) FHighlight->setParent(FViewer.viewport());
}

// Also true when there are no windows at all.
bool TkvPageManager::Settled() const {
  return std::all_of(FSurfaces.begin(), FSurfaces.end(),
                     [](const auto& surface) { return surface->Settled(); });
}
