/*
 * Shows one page as a child window of the viewport and obtains its picture through a request
 * cycle. Placing the window, taking a delivery, or painting after a change of pixel ratio tests
 * whether the kept picture still covers the area near the view. If it does not, the scheduler is
 * asked, TakeJob describes the work from the geometry of that moment, and Deliver stores the
 * outcome and tests again. FInFlight holds a window to one job at a time.
 */
#include "kvPageSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "kvRenderScheduler.h"
#include "kvViewerWidget.h"

namespace {

// The part of a page picture kept around the view, as a share of the view's size on every
// side: a new part is asked for once the view comes within kNearMargin of the kept part's
// edge, and covers kWantedMargin, so that scrolling rarely meets white.
constexpr double kNearMargin = 0.25;
// Has to stay above kNearMargin. In a view 1000 pixels high the played part reaches 500 beyond an
// edge and is renewed once fewer than 250 remain, so some 250 pixels of scrolling pass between
// jobs.
constexpr double kWantedMargin = 0.5;
// A picture this small (device pixels) is always played whole.
constexpr int64_t kMinWholePicture = int64_t{4} << 20;

int64_t Area(QSize size) {
  return int64_t{size.width()} * size.height();
}

}  // namespace

TkvPageSurface::TkvPageSurface(QWidget* viewport, TkvRenderScheduler& scheduler, int pageNo,
                               double recordDPI)
    : QWidget(viewport), FScheduler(scheduler), FPageNo(pageNo), FRecordDPI(recordDPI) {
  setObjectName(QStringLiteral("TkvPageSurface"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

TkvPageSurface::~TkvPageSurface() {
  Release();
}

void TkvPageSurface::Release() {
  // A window freed through TkvPageSurfaceRelease comes here twice, the second time from its
  // destructor.
  if (FReleased) return;
  FReleased = true;
  FScheduler.Withdraw(this);
  // The highlight and the regions belong to the viewer: they leave the window, they do not
  // die with it.
  for (auto* widget : findChildren<TkvViewerWidget*>(Qt::FindDirectChildrenOnly)) {
    widget->hide();
    widget->setParent(parentWidget());
  }
  hide();
}

void TkvPageSurfaceRelease::operator()(TkvPageSurface* surface) const {
  surface->Release();
  surface->deleteLater();
}

// For a view of 1000 by 800 the doubled area is 1,600,000 at ratio 1, so the floor of 4,194,304
// applies; at ratio 2 it is 6,400,000 and counts itself.
int64_t TkvPageSurface::WholePictureBudget(QSize viewport, double devicePixelRatio) {
  return std::max<int64_t>(
      kMinWholePicture,
      static_cast<int64_t>(2 * Area(viewport) * devicePixelRatio * devicePixelRatio));
}

double TkvPageSurface::DevicePixelRatio() const {
  return std::max(devicePixelRatioF(), 1.0 / 64);
}

QSize TkvPageSurface::PictureSize() const {
  const double ratio = DevicePixelRatio();
  return {static_cast<int>(std::lround(width() * ratio)),
          static_cast<int>(std::lround(height() * ratio))};
}

QRect TkvPageSurface::AreaNearView(double margin) const {
  const QWidget* view = parentWidget();
  if (!view) return {};
  const QRect viewRect = view->rect();
  const int mx = static_cast<int>(viewRect.width() * margin);
  const int my = static_cast<int>(viewRect.height() * margin);
  QRect near = viewRect.adjusted(-mx, -my, mx, my).intersected(geometry());
  if (near.isEmpty()) return {};
  near.translate(-geometry().topLeft());
  const double ratio = DevicePixelRatio();
  // Rounds outwards so that partly covered device pixels count. right() is the last pixel inside,
  // hence the 1 added before scaling and taken off after: pixels 3 to 9 at ratio 1.5 become 4 to
  // 14.
  const QRect device(QPoint(static_cast<int>(std::floor(near.left() * ratio)),
                            static_cast<int>(std::floor(near.top() * ratio))),
                     QPoint(static_cast<int>(std::ceil((near.right() + 1) * ratio)) - 1,
                            static_cast<int>(std::ceil((near.bottom() + 1) * ratio)) - 1));
  // Rounding up can pass the picture's edge: 101 pixels at ratio 1.25 give a picture 126 wide but
  // an end at 127. Unclipped, even a whole picture would not contain this area and NeedsWork would
  // keep asking.
  return device.intersected(QRect(QPoint(0, 0), PictureSize()));
}

QRect TkvPageSurface::WantedArea() const {
  if (AreaNearView(kNearMargin).isEmpty()) return {};
  const QSize size = PictureSize();
  const QWidget* view = parentWidget();
  if (Area(size) <= WholePictureBudget(view ? view->size() : QSize(), DevicePixelRatio())) {
    return QRect(QPoint(0, 0), size);
  }
  return AreaNearView(kWantedMargin);
}

bool TkvPageSurface::NeedsWork() const {
  if (FFailed) return false;
  // A missing recording is work even far from the view; the job then has an empty Target and only
  // records.
  if (FMetafile.isEmpty()) return true;
  const QRect near = AreaNearView(kNearMargin);
  if (near.isEmpty()) return false;
  if (!FPicture.Matches(PictureSize(), RotationDegrees(FRotation))) return true;
  return !FPicture.Area.contains(near);
}

bool TkvPageSurface::Settled() const {
  return !FInFlight && !NeedsWork();
}

void TkvPageSurface::RequestIfNeeded() {
  if (!FInFlight && NeedsWork()) FScheduler.Request(this);
}

std::optional<TkvRenderJob> TkvPageSurface::TakeJob() {
  if (FInFlight || !NeedsWork()) return std::nullopt;
  TkvRenderJob job;
  job.PageNo = FPageNo;
  job.Recording = FMetafile;
  job.RecordDPI = FRecordDPI;
  job.Rotation = RotationDegrees(FRotation);
  job.PictureSize = PictureSize();
  job.Target = WantedArea();
  job.DevicePixelRatio = DevicePixelRatio();
  FInFlight = true;
  return job;
}

void TkvPageSurface::Deliver(TkvRenderResult result) {
  FInFlight = false;
  if (result.Failed) {
    // No second try: a page that fails fails the same way again.
    FFailed = true;
    update();
    return;
  }
  if (FMetafile.isEmpty()) FMetafile = result.Recording;
  // A picture played for a size or rotation that has changed meanwhile is dropped. The recording
  // kept above suits any size, so the request below only has to play it again.
  if (!result.Image.isNull() && result.PictureSize == PictureSize() &&
      result.Rotation == RotationDegrees(FRotation)) {
    FPicture = {std::move(result.Image), result.Target, result.PictureSize, result.Rotation};
    FPlaceholder = TPicture();
    update();
  }
  RequestIfNeeded();
}

int64_t TkvPageSurface::Priority() const {
  const QWidget* view = parentWidget();
  if (!view) return 0;
  const QRect viewRect = view->rect(), mine = geometry();
  if (viewRect.intersects(mine)) return 0;
  const int64_t down = std::max(mine.top() - viewRect.bottom(), viewRect.top() - mine.bottom());
  const int64_t across = std::max(mine.left() - viewRect.right(), viewRect.left() - mine.right());
  return std::max<int64_t>({down, across, 1});
}

void TkvPageSurface::KeepPictureAsPlaceholder() {
  // With no picture yet the older placeholder stays, so several zooms in a row still have
  // something to stretch.
  if (FPicture.Image.isNull()) return;
  FPlaceholder = std::move(FPicture);
  FPicture = TPicture();
}

void TkvPageSurface::Place(const QRect& bounds, TkvRotationAngle rotation) {
  if (rotation != FRotation) {
    FRotation = rotation;
    // The placeholder is only stretched, not turned, so after a rotation neither picture is of
    // use.
    FPicture = FPlaceholder = TPicture();
    update();
  }
  if (bounds != geometry()) setGeometry(bounds);
  // PictureSize reads the window's size, so this test has to follow setGeometry.
  if (!FPicture.Matches(PictureSize(), RotationDegrees(FRotation))) KeepPictureAsPlaceholder();
  if (isHidden()) show();
  RequestIfNeeded();
}

void TkvPageSurface::SetRubberBand(const QRect& band) {
  if (band == FRubberBand) return;
  // Both the old and the new band are repainted, a pixel wider all round because drawRect reaches
  // one pixel past the rectangle's right and bottom.
  update(FRubberBand.adjusted(-1, -1, 1, 1));
  FRubberBand = band;
  update(FRubberBand.adjusted(-1, -1, 1, 1));
}

void TkvPageSurface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  if (!FPicture.Image.isNull() && !FPicture.Matches(PictureSize(), RotationDegrees(FRotation))) {
    // The screen changed under the window (another device pixel ratio).
    KeepPictureAsPlaceholder();
    RequestIfNeeded();
  }
  if (!FPlaceholder.Image.isNull() && !FPlaceholder.Size.isEmpty()) {
    // Maps the old picture's device pixels straight to window coordinates: with an old picture 800
    // wide in a window now 1200 wide, a part starting at 200 is drawn from 300.
    const double sx = static_cast<double>(width()) / FPlaceholder.Size.width();
    const double sy = static_cast<double>(height()) / FPlaceholder.Size.height();
    const QRect& a = FPlaceholder.Area;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(a.x() * sx, a.y() * sy, a.width() * sx, a.height() * sy),
                      FPlaceholder.Image);
  }
  if (!FPicture.Image.isNull()) {
    const double ratio = DevicePixelRatio();
    painter.drawImage(QPointF(FPicture.Area.x() / ratio, FPicture.Area.y() / ratio),
                      FPicture.Image);
  }
  if (!FRubberBand.isNull()) {
    // Exclusive-or with white inverts what lies below, so the dots show on light and dark content
    // alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FRubberBand);
  }
}

void TkvPageSurface::mousePressEvent(QMouseEvent* event) {
  emit OnMouseDown(*this, event);
  event->accept();
}

void TkvPageSurface::mouseMoveEvent(QMouseEvent* event) {
  emit OnMouseMove(*this, event);
  event->accept();
}

void TkvPageSurface::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool click =
      event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // A handler may close the view: this window is then released (or even deleted), and a
  // click on a page that has left the view is no click.
  QPointer<TkvPageSurface> alive(this);
  emit OnMouseUp(*this, event);
  if (alive && !FReleased && click) emit OnClick(*this);
}

void TkvPageSurface::wheelEvent(QWheelEvent* event) {
  // The wheel over a page scrolls or zooms the viewer.
  emit OnMouseWheel(event);
}
