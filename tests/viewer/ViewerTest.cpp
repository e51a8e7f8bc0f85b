// The viewer control: zoom, its steps and standard types, navigation, the mouse on pages and
// regions, the highlight, the wheel, the scroll bars and the document component's messages.
#include "ViewerTest.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "ViewerFixture.h"
#include "kvControlScrollBar.h"
#include "kvDisplaySettings.h"
#include "kvHighlightWidget.h"
#include "kvPageManager.h"
#include "kvPageSurface.h"
#include "kvRegion.h"
#include "kvRegionSelectionWidget.h"

namespace {

using TOptions = ViewerFixture::TOptions;

// Delivers the event straight to the widget, and its handlers have run when this returns. button
// is the one that caused the event, while buttons is the state after it: a press passes left and
// left, a move none and left, a release left and none.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, keys);
  QCoreApplication::sendEvent(widget, &event);
}

// Presses the left button at from, drags to to and lets go, on a page window.
void Drag(QWidget* surface, QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  SendMouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, keys);
  // Equal points make a plain click, with no move at all. Otherwise two moves are sent, by way of
  // the midpoint, so a drag is four events; mouseActivityInPageCoordinates counts on that number.
  if (from != to) {
    SendMouse(surface, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, keys);
    SendMouse(surface, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, keys);
  }
  SendMouse(surface, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, keys);
}

// delta is the vertical angle in eighths of a degree, 120 for one notch of a common wheel;
// negative turns towards the user. The pixel delta is left null, so only the angle can drive the
// viewer.
void SendWheel(QWidget* widget, int delta, Qt::KeyboardModifiers keys) {
  const QPointF at(10, 10);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

// A small square page: at 3200 % it is far below the window cap.
std::string SmallPage() {
  // 72 points are one inch, 110 pixels at the fixture's 110 dpi and 3520 at 3200 %, so the zoom
  // limits can be tested without the size of the page window interfering.
  return ViewerDocuments::Pages({"[0 0 72 72]"});
}

}  // namespace

// Uses a bare viewer because the fixture sets a size, a resolution and a zoom of its own, which
// would hide the defaults. Later tests build on these values, above all the border of 6, the 110
// dpi and the fit width type.
void TkvPDFViewerTest::createdInactiveWithItsDefaults() {
  TkvPDFViewer viewer;
  QCOMPARE(viewer.size(), QSize(450, 300));
  QVERIFY(!viewer.Active());
  QVERIFY(!viewer.PDFDocument());
  QCOMPARE(viewer.BorderStyle(), TkvBorderStyle::bsNone);
  QCOMPARE(viewer.BorderWidth(), 6);
  QCOMPARE(viewer.Zoom(), 100.0);
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztFitWidth);
  QCOMPARE(viewer.RotationAngle(), TkvRotationAngle::ra0);
  QCOMPARE(viewer.CurrentPageIndex(), 1);
  QCOMPARE(viewer.Version(), QStringLiteral("3.4"));
  QCOMPARE(viewer.SearchHighlightColor(), QColor(0xA6, 0xCA, 0xF0));
  QCOMPARE(viewer.viewport()->palette().color(QPalette::Window), QColor(128, 128, 128));
  QCOMPARE(viewer.DisplaySettings().ResDPICustom(), 110);
  // Without a document nothing shows, and asking to show changes nothing.
  viewer.SetActive(true);
  QVERIFY(!viewer.Active());
  // With no page to measure, a fitting zoom type falls back to 100.
  QCOMPARE(viewer.GetStdZoom(TkvStdZoomType::sztFitWidth), 100.0);
  viewer.SetBorderStyle(TkvBorderStyle::bsSingle);
  QVERIFY(viewer.frameShape() != QFrame::NoFrame);
}

// A zoom between two steps goes to the nearest step in the direction asked: 110 becomes 150 going
// in and 100 going out. At either end the zoom stays and the call returns false.
void TkvPDFViewerTest::zoomSteps_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<bool>("in");
  QTest::addColumn<double>("expected");
  QTest::addColumn<bool>("stepped");
  QTest::newRow("in at 2400") << 2400.0 << true << 3200.0 << true;
  QTest::newRow("in at 3200") << 3200.0 << true << 3200.0 << false;
  QTest::newRow("in at 110") << 110.0 << true << 150.0 << true;
  QTest::newRow("in at 0.25") << 0.25 << true << 1.0 << true;
  QTest::newRow("out at 100") << 100.0 << false << 75.0 << true;
  QTest::newRow("out at 110") << 110.0 << false << 100.0 << true;
  QTest::newRow("out at 1") << 1.0 << false << 0.25 << true;
  QTest::newRow("out at 0.5") << 0.5 << false << 0.25 << true;
  QTest::newRow("out at 0.25") << 0.25 << false << 0.25 << false;
}

void TkvPDFViewerTest::zoomSteps() {
  QFETCH(double, zoom);
  QFETCH(bool, in);
  QFETCH(double, expected);
  QFETCH(bool, stepped);
  ViewerFixture fixture(SmallPage());
  TkvPDFViewer& viewer = fixture.Viewer();
  // Starts from a fitting type to show that SetZoom replaces the fitted zoom with the given one,
  // and that choosing the custom type afterwards leaves the number alone.
  viewer.SetZoomType(TkvStdZoomType::sztFitPage);
  viewer.SetZoom(zoom);
  QCOMPARE(viewer.Zoom(), zoom);
  viewer.SetZoomType(TkvStdZoomType::sztCustom);
  // The return value tells whether the zoom moved, not whether the viewer was able to zoom at all
  // times: at 3200 a step in gives false.
  QCOMPARE(in ? viewer.ZoomIn() : viewer.ZoomOut(), stepped);
  QCOMPARE(viewer.Zoom(), expected);
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztCustom);
}

// Finite values outside the range go to the nearer limit, and the rest are rounded to two
// decimals. 62.125 is exact in binary, so it is a true half and shows that halves go up. NaN and
// infinity end at 100, which is also the zoom the fixture starts with.
void TkvPDFViewerTest::zoomClampsAndRounding_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<double>("expected");
  QTest::newRow("above the largest") << 5000.0 << 3200.0;
  QTest::newRow("below the smallest") << 0.1 << 0.25;
  QTest::newRow("negative") << -40.0 << 0.25;
  QTest::newRow("three decimals") << 123.456 << 123.46;
  QTest::newRow("half a hundredth") << 62.125 << 62.13;
  QTest::newRow("not a number") << std::nan("") << 100.0;
  QTest::newRow("infinite") << HUGE_VAL << 100.0;
}

void TkvPDFViewerTest::zoomClampsAndRounding() {
  QFETCH(double, zoom);
  QFETCH(double, expected);
  // An inactive viewer has no page windows to lay out, yet it must clamp and round a request just
  // as an active one does.
  for (bool active : {false, true}) {
    TOptions options;
    options.Activate = active;
    ViewerFixture fixture(SmallPage(), options);
    fixture.Viewer().SetZoom(zoom);
    QCOMPARE(fixture.Viewer().Zoom(), expected);
  }
}

void TkvPDFViewerTest::settingTheSameZoomSwitchesToCustomQuietly() {
  TOptions options;
  // A negative zoom makes the fixture skip SetZoom, so the viewer keeps fitting the width.
  options.Zoom = -1;
  ViewerFixture fixture(ViewerDocuments::LetterPages(2), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztFitWidth);
  // The spies are attached after the fixture has activated the viewer, so the signals of the first
  // layout are not counted.
  QSignalSpy zoomChanges(&viewer, &TkvPDFViewer::OnZoomChange);
  QSignalSpy changes(&viewer, &TkvPDFViewer::OnChange);
  // The number does not change, only the type does, and that alone must not emit either signal.
  // The 150 further down then has to emit each of them once.
  viewer.SetZoom(viewer.Zoom());
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztCustom);
  QCOMPARE(zoomChanges.count(), 0);
  QCOMPARE(changes.count(), 0);
  viewer.SetZoom(150);
  QCOMPARE(zoomChanges.count(), 1);
  QCOMPARE(zoomChanges.first().first().toDouble(), 150.0);
  QCOMPARE(changes.count(), 1);
}

// Page, zoom and rotation are asked for while nothing is shown. They have to be remembered, and
// GoToPage already returns the page it will go to.
void TkvPDFViewerTest::requestsWhileInactiveTakeEffectOnActivation() {
  TOptions options;
  options.Activate = false;
  ViewerFixture fixture(ViewerDocuments::LetterPages(5), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  QCOMPARE(viewer.GoToPage(4), 4);
  viewer.SetZoom(50);
  viewer.SetRotationAngle(TkvRotationAngle::raCW90);
  QCOMPARE(fixture.Manager().SurfaceCount(), 0);
  // Attached after the requests, so the single page change counted below comes from the
  // activation.
  QSignalSpy pageChanges(&viewer, &TkvPDFViewer::OnPageChange);
  viewer.SetActive(true);
  QCOMPARE(viewer.CurrentPageIndex(), 4);
  QCOMPARE(viewer.Zoom(), 50.0);
  // Half of 935 × 1210 is 467.5 × 605; the quarter turn swaps the sides and 467.5 rounds up to
  // 468.
  QCOMPARE(fixture.Manager().SurfaceOfPage(4)->size(), QSize(605, 468));
  QCOMPARE(pageChanges.count(), 1);
  // Deactivating takes the page windows away and empties the scroll range, so nothing is left to
  // scroll.
  viewer.SetActive(false);
  QCOMPARE(fixture.Manager().SurfaceCount(), 0);
  QCOMPARE(viewer.VertScrollBar().Range(), 0);
}

void TkvPDFViewerTest::standardZooms_data() {
  QTest::addColumn<int>("rotation");
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("expected");
  // Letter pages, 935 × 1210 at 110 dpi, in a client of 948 × 600 with a border of 6.
  const int fitWidth = int(TkvStdZoomType::sztFitWidth), fitPage = int(TkvStdZoomType::sztFitPage);
  // The border is taken off both sides: (948 - 12) / 935 gives 100.11, and on its side (948 - 12)
  // / 1210 gives 77.36. Fit page takes the smaller ratio of width and height, upright (600 - 12) /
  // 1210 or 48.6, and turned (600 - 12) / 935 or 62.89.
  QTest::newRow("fit width") << int(TkvRotationAngle::ra0) << fitWidth << 100.11;
  QTest::newRow("fit width, raCW180") << int(TkvRotationAngle::raCW180) << fitWidth << 100.11;
  QTest::newRow("fit width, raCW90") << int(TkvRotationAngle::raCW90) << fitWidth << 77.36;
  QTest::newRow("fit width, raACW90") << int(TkvRotationAngle::raACW90) << fitWidth << 77.36;
  QTest::newRow("fit page") << int(TkvRotationAngle::ra0) << fitPage << 48.6;
  QTest::newRow("fit page, raCW270") << int(TkvRotationAngle::raCW270) << fitPage << 62.89;
  QTest::newRow("actual size") << int(TkvRotationAngle::raCW90)
                               << int(TkvStdZoomType::sztActualSize) << 100.0;
}

void TkvPDFViewerTest::standardZooms() {
  QFETCH(int, rotation);
  QFETCH(int, type);
  QFETCH(double, expected);
  TOptions options;
  options.Rotation = static_cast<TkvRotationAngle>(rotation);
  // None of the rows expects 30, so a zoom type that did nothing would be noticed.
  options.Zoom = 30;
  ViewerFixture fixture(ViewerDocuments::LetterPages(3), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  const auto zoomType = static_cast<TkvStdZoomType>(type);
  // GetStdZoom is allowed half a hundredth of difference, whereas Zoom below must equal the value
  // rounded to two decimals. Asking for a standard zoom must not apply it.
  QVERIFY(std::abs(viewer.GetStdZoom(zoomType) - expected) < 0.005);
  viewer.SetZoomType(zoomType);
  QCOMPARE(viewer.Zoom(), expected);
  QCOMPARE(viewer.ZoomType(), zoomType);
  // Setting the zoom the main window's way makes it custom.
  viewer.SetZoom(viewer.GetStdZoom(zoomType));
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztCustom);
}

void TkvPDFViewerTest::fitWidthFollowsTheViewerSize() {
  TOptions options;
  options.Zoom = -1;
  ViewerFixture fixture(ViewerDocuments::LetterPages(3), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  QCOMPARE(viewer.Zoom(), 100.11);
  // A fitting type is not a single calculation: a new client size and a new rotation each have to
  // bring a new zoom while the type stays.
  fixture.SetClientSize(QSize(479, 600));
  QCOMPARE(viewer.Zoom(), 49.95);  // (479 - 12) / 935
  QCOMPARE(viewer.ZoomType(), TkvStdZoomType::sztFitWidth);
  viewer.SetRotationAngle(TkvRotationAngle::raCW90);
  QCOMPARE(viewer.Zoom(), 38.6);  // (479 - 12) / 1210
  // The fitted page fills the client less its two borders, 479 - 12, now along the page's long
  // side.
  QCOMPARE(fixture.Manager().SurfaceOfPage(1)->width(), 467);
}

void TkvPDFViewerTest::navigationAtBothEnds() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(4));
  TkvPDFViewer& viewer = fixture.Viewer();
  QSignalSpy pageChanges(&viewer, &TkvPDFViewer::OnPageChange);
  QVERIFY(viewer.IsFirstPage());
  // Stepping back from the first page must change nothing and emit nothing, which the count of 0
  // shows.
  viewer.PrevPage();
  QCOMPARE(viewer.CurrentPageIndex(), 1);
  QCOMPARE(pageChanges.count(), 0);
  viewer.NextPage();
  QCOMPARE(viewer.CurrentPageIndex(), 2);
  QCOMPARE(pageChanges.count(), 1);
  QCOMPARE(pageChanges.first().first().toInt(), 2);
  viewer.LastPage();
  QVERIFY(viewer.IsLastPage());
  QCOMPARE(viewer.PageNo(), 4);
  viewer.NextPage();
  QCOMPARE(viewer.CurrentPageIndex(), 4);
  // Only the step to page 2 and the jump to page 4 count; the NextPage on the last page stayed
  // silent.
  QCOMPARE(pageChanges.count(), 2);
  viewer.FirstPage();
  QVERIFY(viewer.IsFirstPage());
  viewer.SetPageNo(3);
  QCOMPARE(viewer.CurrentPageIndex(), 3);
  // The page is 935 pixels wide in a client of 948, so moving between pages has no reason to
  // scroll sideways.
  QCOMPARE(viewer.HorzScrollBar().Position(), 0);
}

void TkvPDFViewerTest::clicksLeaveMarkersAndCtrlAccumulatesRegions() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(2));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageSurface* page = fixture.Manager().SurfaceOfPage(1);
  QVERIFY(page);

  // Equal points make this a click, which leaves a marker of 6 × 6 pixels centred on the point:
  // 100 - 3 and 120 - 3 give its corner.
  Drag(page, QPoint(100, 120), QPoint(100, 120));
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  TkvRegionSelectionWidget& marker = viewer.SelectedRegions()[0]->Widget();
  QCOMPARE(marker.Kind(), TkvRegionSelectionWidget::kPointMarker);
  QCOMPARE(marker.parentWidget(), page);
  QCOMPARE(marker.geometry(), QRect(97, 117, 6, 6));
  QVERIFY(marker.isVisible());

  Drag(page, QPoint(300, 300), QPoint(300, 300));
  // A click without Ctrl clears.
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  QCOMPARE(viewer.SelectedRegions()[0]->Widget().geometry(), QRect(297, 297, 6, 6));

  viewer.ClearSelections();
  // QRect keeps the two corners as they are given, so topLeft is where the drag starts and
  // bottomRight where it ends. The second band is dragged up and to the left, from (400, 380) to
  // (250, 300).
  const QList<QRect> bands{QRect(QPoint(10, 10), QPoint(200, 100)),
                           QRect(QPoint(400, 380), QPoint(250, 300)),
                           QRect(QPoint(500, 500), QPoint(600, 640))};
  for (const QRect& band : bands) {
    Drag(page, band.topLeft(), band.bottomRight(), Qt::ControlModifier);
  }
  QCOMPARE(viewer.SelectedRegions().size(), size_t{3});
  // The regions stand in the order they were drawn, and their labels count from 1. The backward
  // band must come out as an ordinary rectangle, which is why the expected one is normalized.
  for (int i = 0; i < 3; ++i) {
    TkvRegionSelectionWidget& region = viewer.SelectedRegions()[size_t(i)]->Widget();
    QCOMPARE(region.LabelText(), QStringLiteral("Region %1").arg(i + 1));
    QCOMPARE(region.Kind(), TkvRegionSelectionWidget::kRectangle);
    QCOMPARE(region.PageNumber(), 1);
    QCOMPARE(region.LabelColor(), QColor::fromRgb(TkvHighlightWidget::kSkyBlue));
    QCOMPARE(region.LabelFont().pointSize(), 7);
    // Within a pixel of the band: the corners went through page coordinates and back.
    const QRect expected =
        QRect(bands[i].topLeft(), bands[i].bottomRight() - QPoint(1, 1)).normalized();
    QVERIFY2(std::abs(region.geometry().left() - expected.left()) <= 1 &&
                 std::abs(region.geometry().bottom() - expected.bottom()) <= 1,
             qPrintable(QStringLiteral("region %1").arg(i)));
  }
  // A drag without Ctrl replaces the three regions, and the numbering starts over at 1.
  Drag(page, QPoint(50, 50), QPoint(60, 60));
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  QCOMPARE(viewer.SelectedRegions()[0]->Widget().LabelText(), QStringLiteral("Region 1"));

  // A press outside the pages clears the regions.
  SendMouse(viewer.viewport(), QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton,
            Qt::LeftButton);
  // The point (2, 2) lies within the border of 6 pixels, so the press goes to the viewport and not
  // to a page window.
  QVERIFY(viewer.SelectedRegions().empty());
}

void TkvPDFViewerTest::marqueeHandlerChangesTheLabel() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(1));
  TkvPDFViewer& viewer = fixture.Viewer();
  QRect reported;
  // The font, colour and text arrive as references, and what the handler leaves in them becomes
  // the label of the new region. It is connected before the drag because the label is read right
  // after it.
  QObject::connect(&viewer, &TkvPDFViewer::OnMarqueeSelect,
                   [&](TkvShiftState, QRect rect, QFont& font, QColor& color, QString& text) {
                     reported = rect;
                     font.setPointSize(12);
                     color = Qt::yellow;
                     text = QStringLiteral("Chosen");
                   });
  TkvPageSurface* page = fixture.Manager().SurfaceOfPage(1);
  Drag(page, QPoint(110, 220), QPoint(330, 440));
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  const TkvRegionSelectionWidget& region = viewer.SelectedRegions()[0]->Widget();
  QCOMPARE(region.LabelText(), QStringLiteral("Chosen"));
  QCOMPARE(region.LabelColor(), QColor(Qt::yellow));
  QCOMPARE(region.LabelFont().pointSize(), 12);
  TkvPageManager& manager = fixture.Manager();
  // The handler gets the rectangle in page coordinates. One is taken off the far corner since
  // QRect includes it, which makes the width the plain difference between the two converted
  // points.
  QCOMPARE(reported, QRect(manager.SurfaceToPage(QPoint(110, 220), 1),
                           manager.SurfaceToPage(QPoint(330, 440), 1) - QPoint(1, 1)));
}

void TkvPDFViewerTest::mouseActivityInPageCoordinates() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(1));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  struct TActivity {
    TkvViewerMouseActivity Kind;
    int Page, X, Y, Width, Height;
    bool Left;
  };
  QList<TActivity> seen;
  QObject::connect(
      &viewer, &TkvPDFViewer::OnMouseActivity,
      [&](TkvShiftState shift, TkvViewerMouseActivity kind, int page, int x, int y, int width,
          int height) {
        seen.append({kind, page, x, y, width, height, shift.Buttons.testFlag(Qt::LeftButton)});
      });
  TkvPageSurface* page = manager.SurfaceOfPage(1);
  // A move with no button held counts as moving over the page, not as selecting.
  SendMouse(page, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::NoButton);
  Drag(page, QPoint(100, 100), QPoint(300, 200));
  // One free move, then the press, two moves and release that Drag sends.
  QCOMPARE(seen.size(), 5);
  const QPoint start = manager.SurfaceToPage(QPoint(100, 100), 1);
  const QPoint end = manager.SurfaceToPage(QPoint(300, 200), 1);
  QCOMPARE(seen[0].Kind, TkvViewerMouseActivity::vmaMoving);
  QCOMPARE(QPoint(seen[0].X, seen[0].Y), manager.SurfaceToPage(QPoint(40, 40), 1));
  QCOMPARE(seen[1].Kind, TkvViewerMouseActivity::vmaButtonDown);
  QVERIFY(seen[1].Left);
  QCOMPARE(seen[3].Kind, TkvViewerMouseActivity::vmaSelecting);
  QCOMPARE(seen[4].Kind, TkvViewerMouseActivity::vmaButtonUp);
  // From the press to the release, the reported position stays where the button went down; the
  // extent of the drag is carried by the width and height alone.
  for (int i = 1; i < 5; ++i) {
    QCOMPARE(seen[i].Page, 1);
    QCOMPARE(QPoint(seen[i].X, seen[i].Y), start);
  }
  // Both ends are converted before they are subtracted, so the expected size has the rounding of
  // the two points and not that of a converted distance.
  QCOMPARE(seen[4].Width, end.x() - start.x());
  QCOMPARE(seen[4].Height, end.y() - start.y());

  // The mouse over a region reports the region.
  TkvRegion* reported = nullptr;
  QObject::connect(&viewer, &TkvPDFViewer::OnRegionMouseActivity,
                   [&](TkvShiftState, TkvViewerMouseActivity, int, int, int, TkvRegion* region,
                       QObject* associated) {
                     reported = region;
                     QVERIFY(!associated);
                   });
  // The drag above left exactly this region. The event goes to its own widget, which covers the
  // page there, so the region signal has to report it.
  TkvRegionSelectionWidget& widget = viewer.SelectedRegions()[0]->Widget();
  SendMouse(&widget, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  QCOMPARE(reported, viewer.SelectedRegions()[0].get());
}

// Handlers take away the widget whose event is still being processed. The viewer must not touch
// that widget, or the region or page behind it, once the signal returns.
void TkvPDFViewerTest::handlersMayCloseTheViewFromInsideMouseEvents() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(2));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageSurface* page = fixture.Manager().SurfaceOfPage(1);
  Drag(page, QPoint(10, 10), QPoint(200, 200));
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  // A press on a region that clears the regions: the region's widget goes from inside its own
  // mouse handler.
  auto clearing = QObject::connect(
      &viewer, &TkvPDFViewer::OnRegionMouseActivity,
      [&](TkvShiftState, TkvViewerMouseActivity activity, int, int, int, TkvRegion*, QObject*) {
        if (activity == TkvViewerMouseActivity::vmaButtonDown) {
          viewer.ClearSelections();
        }
      });
  // Taken before the press, because the handler empties the list. The pointer must not be used
  // after the event has been sent.
  QWidget* region = &viewer.SelectedRegions()[0]->Widget();
  SendMouse(region, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  QVERIFY(viewer.SelectedRegions().empty());
  // Without this, the clearing handler would stay connected during the second part, which is about
  // the page window only.
  QObject::disconnect(clearing);
  // A button let go on a page that switches the view off: the page's window goes from inside
  // its own mouse handler.
  QObject::connect(&viewer, &TkvPDFViewer::OnMouseActivity,
                   [&](TkvShiftState, TkvViewerMouseActivity activity, int, int, int, int, int) {
                     // Only the release switches the view off, so the press before it still meets
                     // an active viewer and a click is under way when the page goes.
                     if (activity == TkvViewerMouseActivity::vmaButtonUp) viewer.SetActive(false);
                   });
  int clicks = 0;
  QObject::connect(&viewer, &TkvPDFViewer::OnClick, [&] { ++clicks; });
  Drag(page, QPoint(30, 30), QPoint(30, 30));
  QVERIFY(!viewer.Active());
  QCOMPARE(fixture.Manager().SurfaceCount(), 0);
  // The page left the view before the button was let go: no click on it is reported.
  QCOMPARE(clicks, 0);
  // Deferred deletions normally wait for the event loop. Running them here makes a widget deleted
  // late go while the test still watches, and the page pointer is not used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // No rendering may be left waiting for a page window that no longer exists.
  QVERIFY(fixture.WaitSettled());
}

void TkvPDFViewerTest::highlightFollowsItsPage() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(12));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  const QRect hit(96, 480, 200, 40);  // page coordinates
  // Showing a highlight also goes to its page, here from page 1 to page 3.
  viewer.ShowHighlight(hit, 3, true);
  QCOMPARE(viewer.CurrentPageIndex(), 3);
  // Checks that the highlight is a child of its page's current window and sits where the
  // coordinate conversion puts it. The window is looked up each time, since it may have been
  // replaced. inView also asks for the highlight's top to be inside the client.
  auto expectOnItsPage = [&](const char* when, bool inView) {
    const TkvHighlightWidget& highlight = manager.Highlight();
    TkvPageSurface* surface = manager.SurfaceOfPage(3);
    QVERIFY2(surface && highlight.parentWidget() == surface, when);
    QVERIFY2(highlight.isVisible(), when);
    // Both corners are converted and then normalized, because after a turn the page's top left
    // corner is no longer the top left one in the window. The pixel of tolerance covers rounding
    // and the inclusive corner of QRect.
    const QRect expected =
        QRect(manager.PageToSurface(hit.topLeft(), 3),
              manager.PageToSurface(hit.topLeft() + QPoint(hit.width(), hit.height()), 3))
            .normalized();
    QVERIFY2(std::abs(highlight.x() - expected.x()) <= 1 &&
                 std::abs(highlight.y() - expected.y()) <= 1 &&
                 std::abs(highlight.width() - expected.width()) <= 1 &&
                 std::abs(highlight.height() - expected.height()) <= 1,
             when);
    // Showing and zooming bring the highlight's top into view.
    const QPoint top = highlight.mapTo(viewer.viewport(), QPoint(0, 0));
    QVERIFY2(!inView || (top.y() >= 0 && top.y() < viewer.ClientHeight()), when);
  };
  expectOnItsPage("shown", true);
  viewer.SetZoom(250);
  expectOnItsPage("after zooming in", true);
  viewer.SetRotationAngle(TkvRotationAngle::raCW90);
  // A turn has to keep the highlight on its page and in the right place, but it is not required to
  // keep it in view.
  expectOnItsPage("after a quarter turn", false);
  viewer.SetRotationAngle(TkvRotationAngle::raCW180);
  expectOnItsPage("after a half turn", false);

  // Its page's window goes and comes back; the highlight goes and comes with it.
  viewer.LastPage();
  QVERIFY(!manager.SurfaceOfPage(3));
  QVERIFY(!manager.Highlight().isVisible());
  // Being shown is a request that outlives the page window: the widget is hidden with its page,
  // yet the manager still remembers that a highlight is wanted.
  QVERIFY(manager.HighlightShown());
  viewer.ShowHighlight(hit, 3, true);
  expectOnItsPage("scrolled back", true);
  viewer.HideHighlight();
  QVERIFY(!manager.Highlight().isVisible());

  viewer.SetSearchHighlightColor(Qt::green);
  QCOMPARE(viewer.SearchHighlightColor(), QColor(Qt::green));
}

// A notch of 120 scrolls 120 pixels, and a turn up at the top stays at 0. With Ctrl, each full
// notch is one zoom step, so two towards the user go from 100 by 75 to 50. Fine wheels add up: 40
// + 40 + 30 is 110 and does nothing yet, whereas 40 three times reaches 120 and steps.
void TkvPDFViewerTest::wheelScrollsAndCtrlWheelZooms_data() {
  QTest::addColumn<QList<int>>("deltas");
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<int>("position");
  QTest::addColumn<double>("zoom");
  QTest::newRow("two notches down") << QList<int>{-120, -120} << false << 240 << 100.0;
  QTest::newRow("down and up") << QList<int>{-120, -120, 120} << false << 120 << 100.0;
  QTest::newRow("up at the top") << QList<int>{120} << false << 0 << 100.0;
  QTest::newRow("ctrl away zooms in") << QList<int>{120} << true << 0 << 150.0;
  QTest::newRow("ctrl towards zooms out") << QList<int>{-120, -120} << true << 0 << 50.0;
  QTest::newRow("ctrl, fine wheel") << QList<int>{40, 40, 30} << true << 0 << 100.0;
  QTest::newRow("ctrl, fine wheel to a notch") << QList<int>{40, 40, 40} << true << 0 << 150.0;
}

void TkvPDFViewerTest::wheelScrollsAndCtrlWheelZooms() {
  QFETCH(QList<int>, deltas);
  QFETCH(bool, ctrl);
  QFETCH(int, position);
  QFETCH(double, zoom);
  ViewerFixture fixture(ViewerDocuments::LetterPages(3));
  TkvPDFViewer& viewer = fixture.Viewer();
  // Over a page: the page passes the wheel to the viewer.
  QWidget* over = fixture.Manager().SurfaceOfPage(1);
  for (int delta : deltas) SendWheel(over, delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
  QCOMPARE(viewer.Zoom(), zoom);
  // Zooming may move the view, so the position column is a mere filler in the rows with Ctrl.
  if (!ctrl) QCOMPARE(viewer.VertScrollBar().Position(), position);
}

// A step is spread over several moves. 54 in 4 moves is 13 each with 2 left over, which takes a
// fifth move; 540 in 12 is 45 each with nothing left.
void TkvPDFViewerTest::smoothScrollBarSteps_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("moves");
  QTest::addColumn<int>("distance");
  // A client 600 tall: page increment 540, increment 54.
  QTest::newRow("line down") << int(QAbstractSlider::SliderSingleStepAdd) << 4 << 54;
  QTest::newRow("page down") << int(QAbstractSlider::SliderPageStepAdd) << 12 << 540;
}

void TkvPDFViewerTest::smoothScrollBarSteps() {
  QFETCH(int, action);
  QFETCH(int, moves);
  QFETCH(int, distance);
  ViewerFixture fixture(ViewerDocuments::LetterPages(3));
  TControlScrollBar& bar = fixture.Viewer().VertScrollBar();
  QCOMPARE(bar.PageIncrement(), 540);
  QCOMPARE(bar.Increment(), 54);
  QList<int> positions;
  // Records each value the bar passes through, so that the moves can be counted as well as the end
  // position.
  QObject::connect(&bar, &QAbstractSlider::valueChanged, [&](int value) { positions << value; });
  bar.triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
  // triggerAction returns while the step is still under way, and the event loop has to run for it
  // to go on. QTRY_VERIFY runs it until the bar stops.
  QVERIFY(bar.Stepping());
  QTRY_VERIFY(!bar.Stepping());
  QCOMPARE(bar.Position(), distance);
  // The moves, then the remainder when the step does not divide.
  QVERIFY(positions.size() >= moves);
  QVERIFY(positions.size() <= moves + 1);
  // The bar starts at 0, so the first recorded value is the size of one move; the integer division
  // gives 13 for a line and 45 for a page.
  QCOMPARE(positions.first(), distance / moves);
  // Jumps to either end are not spread out: the position is checked at once, with no waiting.
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(bar.Position(), bar.LargestPosition());
  // The last position shows the end of the pages at the bottom of the client, so it lies one
  // client height short of the range. The range has 64 bits, so the position is widened before the
  // two are compared.
  QCOMPARE(int64_t{bar.LargestPosition()}, bar.Range() - fixture.Viewer().ClientHeight());
  bar.triggerAction(QAbstractSlider::SliderToMinimum);
  QCOMPARE(bar.Position(), 0);
}

void TkvPDFViewerTest::pageHintWhileTheThumbIsDragged() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(5));
  TkvPDFViewer& viewer = fixture.Viewer();
  TControlScrollBar& bar = viewer.VertScrollBar();
  const QLabel& hint = viewer.Hint();
  QVERIFY(!hint.isVisible());
  // Stands in for a mouse holding the thumb. The hint belongs to this state, not to the scrolling
  // itself.
  bar.setSliderDown(true);
  // A position set while the slider is down counts as dragging, so it drives both the hint and the
  // view.
  bar.setSliderPosition(int(fixture.Manager().PageTopPosition(3)));
  QVERIFY(hint.isVisible());
  QCOMPARE(hint.text(), QStringLiteral("Page: 3"));
  QVERIFY(hint.width() <= TkvScrollingPanel::kHintMaxWidth);
  // The view follows the thumb.
  QCOMPARE(viewer.CurrentPageIndex(), 3);
  bar.setSliderDown(false);
  QVERIFY(!hint.isVisible());
}

void TkvPDFViewerTest::scrollHandlersMayMoveTheNewPosition() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(4));
  TkvPDFViewer& viewer = fixture.Viewer();
  QList<TkvScrollCode> codes;
  // The position is a reference that the handler may change before the bar takes it.
  QObject::connect(&viewer, &TkvPDFViewer::OnVScroll, [&](TkvScrollCode code, int& position) {
    codes << code;
    if (code == TkvScrollCode::scBottom) position = 1000;
  });
  viewer.VertScrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(codes, QList<TkvScrollCode>{TkvScrollCode::scBottom});
  QCOMPARE(viewer.VertScrollBar().Position(), 1000);
  // A page is 1210 pixels tall, so at 1000 little more than 200 pixels of page 1 remain in the
  // client of 600. Page 2 fills most of the rest and is the current one.
  QCOMPARE(viewer.CurrentPageIndex(), 2);
}

void TkvPDFViewerTest::displaySettingsRelayout() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(2));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvDisplaySettings& settings = viewer.DisplaySettings();
  QCOMPARE(settings.ResDPISource(), TkvResDPISource::rsUseCustom);
  QCOMPARE(settings.ResDPICustom(), 110);
  // Doubling the resolution at zoom 100 doubles the window: 8.5 × 220 is 1870 and 11 × 220 is
  // 2420. It takes effect at once, without a new activation.
  settings.SetResDPICustom(220);
  QCOMPARE(fixture.Manager().SurfaceOfPage(1)->size(), QSize(1870, 2420));
  // Zero would leave the pages without any size, so the setting stops at 1.
  settings.SetResDPICustom(0);
  QCOMPARE(settings.ResDPICustom(), 1);
  settings.SetResDPISource(TkvResDPISource::rsUseSystem);
  const double screen = viewer.screen()->logicalDotsPerInch();
  QCOMPARE(viewer.DisplayDPI(), screen);
  // The expected width comes from the screen the viewer is on, so the test holds for any screen
  // resolution; the custom value of 1 must no longer count.
  QCOMPARE(fixture.Manager().SurfaceOfPage(1)->width(), int(std::lround(8.5 * screen)));
}

void TkvPDFViewerTest::documentMessages() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(3));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageSurface* page = fixture.Manager().SurfaceOfPage(1);
  Drag(page, QPoint(10, 10), QPoint(90, 90));
  QCOMPARE(viewer.SelectedRegions().size(), size_t{1});
  viewer.GoToPage(2);
  // Attached after the jump to page 2, so a count of 1 can only come from the message.
  QSignalSpy pageChanges(&viewer, &TkvPDFViewer::OnPageChange);
  // The message makes the viewer start over with the document: the regions go, but it ends up
  // active and on the page it was showing. The page pointer from before must not be used after
  // this.
  fixture.Document().NotifyViewers(TkvCustomPDFDocument::CM_KV_DOCUMENT_CHANGED);
  QVERIFY(viewer.SelectedRegions().empty());
  QVERIFY(viewer.Active());
  QCOMPARE(viewer.CurrentPageIndex(), 2);
  // Activated again.
  QCOMPARE(pageChanges.count(), 1);
  QVERIFY(fixture.WaitSettled());
}

void TkvPDFViewerTest::destroyingTheDocumentUnbindsTheViewer() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(3));
  TkvPDFViewer& viewer = fixture.Viewer();
  QVERIFY(fixture.WaitSettled());
  // Nothing waits after this jump, so page 3 may still be rendering when the document is destroyed
  // on the next line.
  viewer.GoToPage(3);
  fixture.DestroyDocument();
  QVERIFY(!viewer.PDFDocument());
  QVERIFY(!viewer.Active());
  QVERIFY(!viewer.IsShowing());
  // The viewer outlives its document here, so it has to let go of the pointer, close the view and
  // drop the page windows by itself.
  QCOMPARE(fixture.Manager().SurfaceCount(), 0);
  // Still usable: requests are only recorded.
  viewer.NextPage();
  viewer.SetZoom(80);
  viewer.SetActive(true);
  // Asking to show without a document leaves the viewer inactive, as it does for one that never
  // had a document.
  QVERIFY(!viewer.Active());
  // Rendering begun for the destroyed document must not keep the viewer waiting until the timeout.
  QVERIFY(fixture.WaitSettled());
}
