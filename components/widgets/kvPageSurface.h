#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

#include "kvRenderClient.h"
#include "kvViewerTypes.h"

class TkvRenderScheduler;

// The window of one page in the viewer's column. It has its page recorded once (off the user
// interface thread, by the scheduler's workers) and keeps the recording; every size, rotation
// or screen change only plays the recording again, into a picture at the screen's device
// pixels, so text and lines stay sharp at any zoom. A large page keeps a picture of the part
// around the view only. Until a picture arrives the page is white (or shows the last picture
// stretched, after a zoom); a page that cannot be rendered stays white.
class TkvPageSurface : public QWidget, public TkvRenderClient {
  Q_OBJECT

 public:
  // recordDPI: the resolution the page is recorded at (any: the recording is vector).
  TkvPageSurface(QWidget* viewport, TkvRenderScheduler& scheduler, int pageNo, double recordDPI);
  ~TkvPageSurface() override;

  // Lets go of the scheduler and of the widgets placed on it (they go back to the viewport,
  // hidden) and hides; what is left is only to delete it.
  void Release();

  int PageNo() const { return FPageNo; }
  TkvRotationAngle Rotation() const { return FRotation; }
  // Puts the window at bounds (viewport coordinates) for the view rotation; asks for the
  // picture it now lacks.
  void Place(const QRect& bounds, TkvRotationAngle rotation);
  // Has the picture it needs been played for what it shows (or did the page fail)?
  bool Settled() const;
  bool HasRecording() const { return !FMetafile.isEmpty(); }
  bool Failed() const { return FFailed; }

  // The dotted band drawn while a region is being rubber-banded (surface coordinates).
  void SetRubberBand(const QRect& band);
  void ClearRubberBand() { SetRubberBand(QRect()); }

  std::optional<TkvRenderJob> TakeJob() override;
  void Deliver(TkvRenderResult result) override;
  int64_t Priority() const override;

  // Pictures no larger than this many device pixels are played whole; larger ones around the
  // view only.
  static int64_t WholePictureBudget(QSize viewport, double devicePixelRatio);

 signals:
  void OnMouseDown(TkvPageSurface& surface, QMouseEvent* event);
  void OnMouseMove(TkvPageSurface& surface, QMouseEvent* event);
  void OnMouseUp(TkvPageSurface& surface, QMouseEvent* event);
  void OnClick(TkvPageSurface& surface);
  void OnMouseWheel(QWheelEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // A played part of the picture: its device-pixel area of the whole picture, and the
  // picture's size and rotation.
  struct TPicture {
    QImage Image;
    QRect Area;
    QSize Size;
    int Rotation = 0;
    bool Matches(QSize size, int rotation) const { return Size == size && Rotation == rotation; }
  };

  QSize PictureSize() const;
  double DevicePixelRatio() const;
  // The part of the picture (device pixels) within the view widened by margin times its
  // size on every side.
  QRect AreaNearView(double margin) const;
  QRect WantedArea() const;
  bool NeedsWork() const;
  void RequestIfNeeded();
  void KeepPictureAsPlaceholder();

  TkvRenderScheduler& FScheduler;
  int FPageNo;
  double FRecordDPI;
  QByteArray FMetafile;
  bool FFailed = false;
  bool FInFlight = false;
  TkvRotationAngle FRotation = TkvRotationAngle::ra0;
  TPicture FPicture;
  // The picture from before a size change, drawn stretched until the new one arrives.
  TPicture FPlaceholder;
  QRect FRubberBand;
  bool FReleased = false;
};

// Frees a page window the Qt way: released at once, deleted once control is back in the event
// loop, so that a window may go from inside its own event handlers (a handler of the viewer's
// mouse events may close the view).
struct TkvPageSurfaceRelease {
  void operator()(TkvPageSurface* surface) const;
};
using TkvPageSurfacePtr = std::unique_ptr<TkvPageSurface, TkvPageSurfaceRelease>;
