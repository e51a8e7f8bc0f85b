/*
 * Shows a document's pages in a scrolling panel and turns user input into page, zoom and selection
 * changes. Layout, zoom, rotation and the current page are kept by the page manager, which
 * resizing, scrolling, document messages and screen changes also lead to. Mouse events on a page
 * surface run from press through move to release, sharing FStart, FEnd and FShift, and the release
 * adds a region to FSelectedRegions. A loaded document has to be set before SetActive(true) has an
 * effect.
 */
#include "kvPDFViewer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "kvControlScrollBar.h"
#include "kvDisplaySettings.h"
#include "kvHighlightWidget.h"
#include "kvPDFPrinter.h"
#include "kvPageManager.h"
#include "kvPageSurface.h"
#include "kvRegion.h"
#include "kvRegionSelectionWidget.h"
#include "kvRenderScheduler.h"

namespace {

constexpr int kWheelNotch = 120;

// The document component's messages arrive as events of their own numbers.
class TkvDocumentEvent : public QEvent {
 public:
  explicit TkvDocumentEvent(int message) : QEvent(static_cast<QEvent::Type>(message)) {}
};

// The two numbers are reserved, so that no other part of the application is handed them.
void ReserveDocumentMessages() {
  // The static initializer runs once however many viewers are created. That matters because Qt
  // hands out a different number when the one asked for is already registered.
  static const bool reserved = [] {
    QEvent::registerEventType(TkvCustomPDFDocument::CM_KV_DOCUMENT_CHANGED);
    QEvent::registerEventType(TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING);
    return true;
  }();
  (void)reserved;
}

bool IsDocumentMessage(QEvent::Type type) {
  return type == static_cast<QEvent::Type>(TkvCustomPDFDocument::CM_KV_DOCUMENT_CHANGED) ||
         type == static_cast<QEvent::Type>(TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING);
}

}  // namespace

TkvPDFViewer::TkvPDFViewer(QWidget* parent)
    : TkvScrollingPanel(parent),
      FDisplaySettings(new TkvDisplaySettings(this, this)),
      FPageManager(std::make_unique<TkvPageManager>(*this)) {
  ReserveDocumentMessages();
  resize(450, 300);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
  viewport()->setPalette(palette);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setAutoFillBackground(true);
  connect(FDisplaySettings, &TkvDisplaySettings::OnChange, this, &TkvPDFViewer::Relayout);
  connect(&HorzScrollBar(), &TControlScrollBar::OnScroll, this, &TkvPDFViewer::OnHScroll);
  connect(&VertScrollBar(), &TControlScrollBar::OnScroll, this, &TkvPDFViewer::OnVScroll);
  connect(&VertScrollBar(), &QAbstractSlider::sliderMoved, this, &TkvPDFViewer::ShowPageHint);
  connect(&VertScrollBar(), &QAbstractSlider::sliderReleased, this, &TkvPDFViewer::HideHint);
}

TkvPDFViewer::~TkvPDFViewer() {
  // Leaving the document comes first, so that it no longer holds a pointer to a viewer being
  // destroyed. The page manager, which refers back to this viewer, goes while the rest of the
  // viewer still exists.
  if (FPDFDocument) FPDFDocument->RemoveViewer(this);
  FPageManager.reset();
}

QString TkvPDFViewer::About() const {
  return QStringLiteral("Orvex PDF engine: viewer control");
}

bool TkvPDFViewer::IsShowing() const {
  return FActive && FPDFDocument && FPDFDocument->IsLoaded();
}

bool TkvPDFViewer::RenderingSettled() const {
  return FPageManager->Settled() && FPageManager->Scheduler().Idle();
}

double TkvPDFViewer::DisplayDPI() const {
  return FDisplaySettings->DPI();
}

void TkvPDFViewer::SetActive(bool active) {
  if (active == FActive) return;
  // A request to activate without a loaded document is dropped silently and is not remembered: the
  // caller has to ask again after loading. Deactivating needs no document.
  if (active && (!FPDFDocument || !FPDFDocument->IsLoaded())) return;
  FActive = active;
  if (active) {
    FPageManager->Activate();
  } else {
    FPageManager->Deactivate();
  }
}

// Detaches from the old document before the pointer is replaced, then drops the regions, which
// belong to the old pages. An active viewer given another document stays active and is built
// again; given null it is deactivated.
void TkvPDFViewer::SetPDFDocument(TkvCustomPDFDocument* document) {
  if (FPDFDocument) FPDFDocument->RemoveViewer(this);
  FPDFDocument = document;
  ClearRegions();
  if (FPDFDocument) FPDFDocument->AddViewer(this);
  if (!FPDFDocument) {
    SetActive(false);
  } else if (FActive) {
    FPageManager->Activate();
  }
}

bool TkvPDFViewer::Print(bool showDialog) {
  TkvPDFPrinter printer(this);
  return Print(printer, showDialog);
}

// Overwrites the printer's document, scaling, rotation and dialog settings, also when the printer
// is the caller's own.
bool TkvPDFViewer::Print(TkvPDFPrinter& printer, bool showDialog) {
  printer.SetShowSetupDialog(showDialog);
  printer.SetPDFDocument(FPDFDocument);
  printer.SetScaling(TkvPDFPageScaling::psFitPage);
  printer.SetAutoRotate(false);
  // The connection lasts for this run only. The printer may outlive the call, and a second print
  // through it would otherwise report its errors twice.
  QMetaObject::Connection errors =
      connect(&printer, &TkvPDFPrinter::OnPrintError, this, &TkvPDFViewer::OnPrintError);
  const bool printed = printer.Print();
  disconnect(errors);
  return printed;
}

// Messages of a document other than the current one are ignored. sendEvent() delivers
// synchronously, so the event can live on the stack, and a document that is being destroyed has
// been let go by the time this returns.
void TkvPDFViewer::DocumentMessage(int message, TkvCustomPDFDocument& document) {
  if (&document != FPDFDocument) return;
  TkvDocumentEvent event(message);
  QCoreApplication::sendEvent(this, &event);
}

bool TkvPDFViewer::event(QEvent* event) {
  if (!IsDocumentMessage(event->type())) return TkvScrollingPanel::event(event);
  if (event->type() == static_cast<QEvent::Type>(TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING)) {
    SetPDFDocument(nullptr);
  } else {
    // The regions were drawn over the pages as they were before the change, so they go before the
    // pages are built again.
    ClearRegions();
    if (FActive) FPageManager->Activate();
  }
  return true;
}

void TkvPDFViewer::SetBorderStyle(TkvBorderStyle style) {
  FBorderStyle = style;
  if (style == TkvBorderStyle::bsSingle) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
}

void TkvPDFViewer::SetBorderWidth(int width) {
  width = std::clamp(width, 0, kMaxBorderWidth);
  if (width == FBorderWidth) return;
  FBorderWidth = width;
  Relayout();
}

int TkvPDFViewer::CurrentPageIndex() const {
  return FPageManager->CurrentPage();
}

int TkvPDFViewer::PageCount() const {
  return FPDFDocument ? FPDFDocument->PageCount() : 0;
}

TkvRotationAngle TkvPDFViewer::RotationAngle() const {
  return FPageManager->Rotation();
}

void TkvPDFViewer::SetRotationAngle(TkvRotationAngle angle) {
  FPageManager->SetRotation(angle);
}

QColor TkvPDFViewer::SearchHighlightColor() const {
  return FPageManager->Highlight().Color();
}

void TkvPDFViewer::SetSearchHighlightColor(const QColor& color) {
  FPageManager->Highlight().SetColor(color);
}

double TkvPDFViewer::Zoom() const {
  return FPageManager->Zoom();
}

void TkvPDFViewer::SetZoom(double zoom) {
  FPageManager->SetZoom(zoom);
}

TkvStdZoomType TkvPDFViewer::ZoomType() const {
  return FPageManager->ZoomType();
}

void TkvPDFViewer::SetZoomType(TkvStdZoomType type) {
  FPageManager->SetZoomType(type);
}

double TkvPDFViewer::GetStdZoom(TkvStdZoomType type) const {
  return FPageManager->StdZoom(type);
}

void TkvPDFViewer::FirstPage() {
  GoToPage(1, 0, 0);
}

void TkvPDFViewer::LastPage() {
  GoToPage(PageCount(), 0, 0);
}

void TkvPDFViewer::NextPage() {
  // Pages count from 1, so on page 3 of 5 this goes to 4, and on page 5 it does nothing.
  if (CurrentPageIndex() < PageCount()) GoToPage(CurrentPageIndex() + 1, 0, 0);
}

void TkvPDFViewer::PrevPage() {
  if (CurrentPageIndex() > 1) GoToPage(CurrentPageIndex() - 1, 0, 0);
}

bool TkvPDFViewer::IsFirstPage() const {
  return CurrentPageIndex() == 1;
}

bool TkvPDFViewer::IsLastPage() const {
  return CurrentPageIndex() == PageCount();
}

int TkvPDFViewer::GoToPage(int page, int y, int x) {
  return FPageManager->GoToPage(page, y, x);
}

bool TkvPDFViewer::ZoomIn() {
  const double zoom = Zoom();
  // Besides stopping at the largest step, this guarantees that the search below finds one and
  // never dereferences end().
  if (zoom >= kZoomSteps.back()) return false;
  // Finds the first step strictly above the zoom, which relies on kZoomSteps being in ascending
  // order. Were 100 and 125 neighbouring steps, both 100 and 110 would go to 125.
  auto step = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom);
  SetZoom(*step);
  return true;
}

bool TkvPDFViewer::ZoomOut() {
  const double zoom = Zoom();
  if (zoom <= TkvPageManager::kMinZoom) return false;
  // Finds the first step not below the zoom, so the one before it is strictly smaller: with
  // neighbours 100 and 125, both 110 and 125 go to 100. A zoom above the largest step gives end(),
  // and the step before that is the largest.
  auto step = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom);
  // Below the smallest step lies only the smallest zoom there is.
  SetZoom(step == kZoomSteps.begin() ? TkvPageManager::kMinZoom : *(step - 1));
  return true;
}

void TkvPDFViewer::ShowHighlight(const QRect& rect, int page, bool scroll) {
  ClearSelections();
  // Has to come before HighlightTopLeft() is read below, which refers to the highlight placed
  // here.
  FPageManager->ShowHighlight(rect, page);
  if (!scroll) return;
  // The corner that is top left on screen, which in a turned view is not the rectangle's
  // own top left.
  const QPoint corner = FPageManager->SurfaceToPage(FPageManager->HighlightTopLeft(), page);
  GoToPage(page, corner.y(), corner.x());
}

void TkvPDFViewer::HideHighlight() {
  FPageManager->HideHighlight();
}

// Leaves FHighlightedRegions alone, unlike ClearRegions(): a click on the page ends the user's
// selections but not those.
void TkvPDFViewer::ClearSelections() {
  FSelectedRegions.clear();
}

void TkvPDFViewer::ClearRegions() {
  FSelectedRegions.clear();
  FHighlightedRegions.clear();
}

void TkvPDFViewer::Relayout() {
  FPageManager->Relayout();
}

void TkvPDFViewer::resizeEvent(QResizeEvent* event) {
  TkvScrollingPanel::resizeEvent(event);
  // A resize that arrives while the page manager is at work must not start another layout inside
  // the first.
  if (FPageManager->Busy()) return;
  const double zoom = Zoom();
  const TkvStdZoomType type = ZoomType();
  if (type == TkvStdZoomType::sztFitPage || type == TkvStdZoomType::sztFitWidth) {
    // The fitting zooms depend on the size of the view, so the same type is set again to have its
    // zoom worked out anew.
    FPageManager->SetZoomType(type);
  }
  // With an unchanged zoom the pages keep their size, but a larger view may show more of them, so
  // the present position is applied again.
  if (Zoom() == zoom) FPageManager->ScrollToPosition(VertScrollBar().Position(), 2);
}

// The base class is not called, so Qt does not shift the viewport's children; the page manager
// places them from the scroll bars' positions. dx and dy tell only which direction changed.
// Movements the page manager makes itself are skipped, or it would be called back in the middle of
// its work.
void TkvPDFViewer::scrollContentsBy(int dx, int dy) {
  if (FPageManager->MovingScrollBars()) return;
  if (dy != 0) {
    FPageManager->ScrollToPosition(VertScrollBar().Position(), TkvPageManager::kExtraPages);
  } else if (dx != 0) {
    FPageManager->PlaceSurfaces();
  }
}

void TkvPDFViewer::wheelEvent(QWheelEvent* event) {
  Wheel(event);
}

// Also receives the wheel events of the page surfaces, connected in AttachSurface, so the wheel
// acts the same over a page and beside it.
void TkvPDFViewer::Wheel(QWheelEvent* event) {
  event->accept();
  QPoint delta = event->angleDelta();
  // Some devices report pixels and no angle; without this their scrolling would be lost.
  if (delta.isNull()) delta = event->pixelDelta();
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    // High-resolution wheels send parts of a notch: a zoom step per whole notch.
    FWheelZoom += delta.y();
    while (FWheelZoom >= kWheelNotch) {
      FWheelZoom -= kWheelNotch;
      ZoomIn();
    }
    while (FWheelZoom <= -kWheelNotch) {
      FWheelZoom += kWheelNotch;
      ZoomOut();
    }
    return;
  }
  // Scrolling without Ctrl drops the part of a notch saved so far, so it cannot count towards a
  // later zoom.
  FWheelZoom = 0;
  if (delta.x() != 0) {
    HorzScrollBar().SetPosition(int64_t{HorzScrollBar().Position()} - delta.x());
  }
  if (delta.y() != 0) {
    // A positive delta scrolls towards the start: 120 at position 500 leads to 380. The
    // subtraction is done in 64 bits so that it cannot overflow before SetPosition() clamps the
    // result.
    VertScrollBar().SetPosition(int64_t{VertScrollBar().Position()} - delta.y());
  }
}

void TkvPDFViewer::mousePressEvent(QMouseEvent* event) {
  // Outside the pages.
  setFocus(Qt::MouseFocusReason);
  ClearSelections();
  HideHighlight();
  event->accept();
}

void TkvPDFViewer::keyPressEvent(QKeyEvent* event) {
  emit OnKeyDown(event);
  // Ignored after the signal, so the key goes on to the parent widget even if a handler accepted
  // the event.
  event->ignore();
}

void TkvPDFViewer::keyReleaseEvent(QKeyEvent* event) {
  emit OnKeyUp(event);
  event->ignore();
}

void TkvPDFViewer::showEvent(QShowEvent* event) {
  TkvScrollingPanel::showEvent(event);
  WatchScreen();
}

void TkvPDFViewer::WatchScreen() {
  QWindow* window = this->window()->windowHandle();
  // The native window handle may not exist yet. This is therefore called from showEvent() rather
  // than from the constructor, and it runs again at each show.
  if (!window) return;
  // A move to another screen, or the screen's own resolution changing, lays the pages out
  // again when the resolution comes from the screen; the windows replay at the new device
  // pixel ratio by themselves.
  connect(window, &QWindow::screenChanged, this, &TkvPDFViewer::WatchScreen, Qt::UniqueConnection);
  // Ends the watch on the previous screen; otherwise its resolution changes would still lay out a
  // viewer that has moved away.
  disconnect(FScreenDpiWatch);
  if (QScreen* screen = window->screen()) {
    FScreenDpiWatch = connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] {
      if (FDisplaySettings->ResDPISource() == TkvResDPISource::rsUseSystem) Relayout();
    });
  }
  if (FDisplaySettings->ResDPISource() == TkvResDPISource::rsUseSystem) Relayout();
}

void TkvPDFViewer::ShowPageHint() {
  // sliderPosition() is where the thumb is being dragged to, so the hint names the page at the
  // thumb.
  if (!IsShowing() || !VertScrollBar().isSliderDown()) return;
  const int page = FPageManager->PageAtPosition(VertScrollBar().sliderPosition());
  ShowHint(QStringLiteral("Page: %1").arg(page), mapFromGlobal(QCursor::pos()).y());
}

void TkvPDFViewer::AttachSurface(TkvPageSurface& surface) {
  connect(&surface, &TkvPageSurface::OnMouseDown, this, &TkvPDFViewer::SurfaceMouseDown);
  connect(&surface, &TkvPageSurface::OnMouseMove, this, &TkvPDFViewer::SurfaceMouseMove);
  connect(&surface, &TkvPageSurface::OnMouseUp, this, &TkvPDFViewer::SurfaceMouseUp);
  connect(&surface, &TkvPageSurface::OnClick, this, &TkvPDFViewer::SurfaceClick);
  connect(&surface, &TkvPageSurface::OnMouseWheel, this, &TkvPDFViewer::Wheel);
}

// Converts both ends of the drag from surface to page coordinates. The reported x and y are those
// of the start, not of the top left corner: a drag that maps to (300, 200) and (100, 250) is
// reported as 300, 200 with width 200 and height 50.
void TkvPDFViewer::RaiseMouseActivity(int page) {
  const QPoint start = FPageManager->SurfaceToPage(FStart, page);
  const QPoint end = FPageManager->SurfaceToPage(FEnd, page);
  emit OnMouseActivity(FShift, FActivity, page, start.x(), start.y(), std::abs(end.x() - start.x()),
                       std::abs(end.y() - start.y()));
}

void TkvPDFViewer::SurfaceMouseDown(TkvPageSurface& surface, QMouseEvent* event) {
  FStart = FEnd = event->position().toPoint();
  HideHighlight();
  FShift = {event->modifiers(), event->buttons() | event->button()};
  // Holding Ctrl keeps the earlier selections, which is how several regions come to exist
  // together.
  if (!FShift.Ctrl()) ClearSelections();
  FSelecting = true;
  FSelectingPage = surface.PageNo();
  FActivity = TkvViewerMouseActivity::vmaButtonDown;
  RaiseMouseActivity(surface.PageNo());
}

void TkvPDFViewer::SurfaceMouseMove(TkvPageSurface& surface, QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FShift = {event->modifiers(), event->buttons()};
  if (event->buttons() != Qt::NoButton) {
    FActivity = TkvViewerMouseActivity::vmaSelecting;
    // The band stays on its page.
    FEnd = QPoint(std::clamp(at.x(), 0, surface.width()), std::clamp(at.y(), 0, surface.height()));
    if (FSelecting && FSelectingPage == surface.PageNo()) {
      surface.SetRubberBand(QRect(FStart, FEnd).normalized());
    }
  } else {
    FActivity = TkvViewerMouseActivity::vmaMoving;
    // With no button held both points follow the mouse, so the reported width and height are 0.
    FStart = FEnd = at;
  }
  RaiseMouseActivity(surface.PageNo());
}

void TkvPDFViewer::SurfaceMouseUp(TkvPageSurface& surface, QMouseEvent* event) {
  // A release without a press on a surface before it adds no region.
  if (!FSelecting) return;
  FSelecting = false;
  surface.ClearRubberBand();
  const QPoint at = event->position().toPoint();
  FEnd = QPoint(std::clamp(at.x(), 0, surface.width()), std::clamp(at.y(), 0, surface.height()));
  // At a release, buttons() no longer contains the button let go, so button() is added for
  // handlers to see which one it was.
  FShift = {event->modifiers(), event->buttons() | event->button()};
  FActivity = TkvViewerMouseActivity::vmaButtonUp;
  RaiseMouseActivity(surface.PageNo());
  AddSelectedRegion(surface);
}

void TkvPDFViewer::SurfaceClick() {
  setFocus(Qt::MouseFocusReason);
  emit OnClick();
}

void TkvPDFViewer::AddSelectedRegion(TkvPageSurface& surface) {
  const int page = surface.PageNo();
  const QPoint start = FPageManager->SurfaceToPage(FStart, page);
  const QPoint end = FPageManager->SurfaceToPage(FEnd, page);
  auto widget = std::make_unique<TkvRegionSelectionWidget>(viewport());
  widget->SetCorners(start, end);
  widget->SetPageNumber(page);
  // A click without movement has no area, so it is marked as a point.
  if (FStart == FEnd) widget->SetKind(TkvRegionSelectionWidget::kPointMarker);
  QFont font = widget->LabelFont();
  QColor color = widget->LabelColor();
  // Numbered by the selections present: with two kept by Ctrl the new one is "Region 3".
  QString text = QStringLiteral("Region %1").arg(FSelectedRegions.size() + 1);
  // Built from a size because QRect's constructor from two corners counts both of them and would
  // be one larger each way. From (300, 200) to (100, 250) the size is -200 by 50, normalized to
  // (100, 200) with 200 by 50.
  const QRect rect = QRect(start, QSize(end.x() - start.x(), end.y() - start.y())).normalized();
  // Font, colour and text go by reference, so a handler can replace the defaults before they are
  // set on the widget.
  emit OnMarqueeSelect(FShift, rect, font, color, text);
  widget->SetLabelFont(font);
  widget->SetLabelColor(color);
  widget->SetLabelText(text);
  connect(widget.get(), &TkvRegionSelectionWidget::OnMouseActivity, this,
          &TkvPDFViewer::RegionMouseActivity);
  // The region takes over the widget here and leaves the local pointer null, so everything done
  // through that pointer has to come before.
  FSelectedRegions.push_back(std::make_unique<TkvRegion>(std::move(widget), true));
  FPageManager->PlaceSurfaces();
}

void TkvPDFViewer::RegionMouseActivity(TkvRegionSelectionWidget& widget,
                                       TkvViewerMouseActivity activity, TkvShiftState shift,
                                       QPoint position) {
  for (const TkvRegionList* list : {&FSelectedRegions, &FHighlightedRegions}) {
    for (const auto& region : *list) {
      if (&region->Widget() != &widget) continue;
      const int page = widget.PageNumber();
      const QPoint at = FPageManager->SurfaceToPage(widget.mapToParent(position), page);
      emit OnRegionMouseActivity(shift, activity, page, at.x(), at.y(), region.get(),
                                 region->AssociatedObj());
      // Leaves at once, as a handler may have cleared the regions, and going on would then use
      // invalid iterators.
      return;
    }
  }
}
