// The page manager: the column's geometry, the current page, the window of live pages,
// coordinates per rotation, the zoom cap, and hostile page sizes and counts.
#include "PageManagerTest.h"

#include <QImage>
#include <QTest>

#include <climits>
#include <cmath>

#include "ViewerFixture.h"
#include "kvControlScrollBar.h"
#include "kvDisplaySettings.h"
#include "kvMeasurementUnit.h"
#include "kvPageManager.h"
#include "kvPageSurface.h"

namespace {

using TOptions = ViewerFixture::TOptions;

TOptions WithRotation(TkvRotationAngle rotation) {
  TOptions options;
  options.Rotation = rotation;
  return options;
}

// The screen's logical resolution, when it is a whole number: with it as the display
// resolution, page and surface coordinates differ by the zoom alone.
int WholeScreenDPI() {
  const double ppi = MeasurementUnit::ScreenPixelsPerInch();
  // A fractional resolution gives 0, which can never equal the 96 that coordinateConversions asks
  // for, so that test skips instead of comparing rounded numbers.
  return std::floor(ppi) == ppi ? static_cast<int>(ppi) : 0;
}

}  // namespace

// The six turns fall into two geometries: half turns keep the upright numbers and quarter turns
// swap width and height, whichever direction they are given in.
void TkvPageManagerTest::layoutOfLetterPages_data() {
  QTest::addColumn<int>("rotation");
  QTest::addColumn<QList<int>>("tops");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("verticalRange");
  QTest::addColumn<int>("horizontalRange");
  // At 110 dpi a Letter page is 612 / 72 * 110 = 935 by 792 / 72 * 110 = 1210 pixels, with 6
  // pixels around it. Upright tops are 6, 6 + 1210 + 6 = 1222 and 2438, the column ends at 2438 +
  // 1210 + 6 = 3654, and its width is 935 + 12 = 947. Turned, the step is 935 + 6 = 941, which
  // gives 947, 1888 and an end at 2829.
  const QList<int> upright{6, 1222, 2438}, turned{6, 947, 1888};
  QTest::newRow("ra0") << int(TkvRotationAngle::ra0) << upright << QSize(935, 1210) << 3654 << 947;
  QTest::newRow("raCW180") << int(TkvRotationAngle::raCW180) << upright << QSize(935, 1210) << 3654
                           << 947;
  QTest::newRow("raACW180") << int(TkvRotationAngle::raACW180) << upright << QSize(935, 1210)
                            << 3654 << 947;
  QTest::newRow("raCW90") << int(TkvRotationAngle::raCW90) << turned << QSize(1210, 935) << 2829
                          << 1222;
  QTest::newRow("raCW270") << int(TkvRotationAngle::raCW270) << turned << QSize(1210, 935) << 2829
                           << 1222;
  QTest::newRow("raACW90") << int(TkvRotationAngle::raACW90) << turned << QSize(1210, 935) << 2829
                           << 1222;
}

void TkvPageManagerTest::layoutOfLetterPages() {
  QFETCH(int, rotation);
  QFETCH(QList<int>, tops);
  QFETCH(QSize, size);
  QFETCH(int, verticalRange);
  QFETCH(int, horizontalRange);
  ViewerFixture fixture(ViewerDocuments::LetterPages(3),
                        WithRotation(static_cast<TkvRotationAngle>(rotation)));
  const TkvPageLayout& layout = fixture.Manager().Layout();
  QCOMPARE(layout.Count(), 3);
  for (int page = 1; page <= 3; ++page) {
    QCOMPARE(layout.Page(page).Top, tops[page - 1]);
    QCOMPARE(layout.SurfaceSize(page), size);
    // Scrolling to a page keeps the 6-pixel gap above it in view, so page 1 is at position 0 and
    // page 2 at 1216, not at their tops 6 and 1222.
    QCOMPARE(fixture.Manager().PageTopPosition(page), tops[page - 1] - 6);
  }
  QCOMPARE(layout.VerticalRange(), verticalRange);
  QCOMPARE(layout.HorizontalRange(), horizontalRange);
  QCOMPARE(fixture.Viewer().VertScrollBar().Range(), verticalRange);
  // The windows are placed where the layout says, centred across the view.
  TkvPageSurface* first = fixture.Manager().SurfaceOfPage(1);
  QVERIFY(first);
  QCOMPARE(first->size(), size);
  QCOMPARE(first->y(), 6);
  // When the view is wider than the column, the page is centred in the view instead. Otherwise the
  // result is the plain margin: (947 - 935) / 2 = 6 upright and (1222 - 1210) / 2 = 6 turned.
  const int content = std::max(horizontalRange, fixture.Viewer().ClientWidth());
  QCOMPARE(first->x(), (content - size.width()) / 2);
}

// The page with the most pixels in view is the current one, so the answer depends on the view's
// height as well as on the position.
void TkvPageManagerTest::pageAtPosition_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("clientHeight");
  QTest::addColumn<int>("page");
  // Page 1 spans 6 .. 1216, page 2 1222 .. 2432, page 3 2438 .. 3648.
  QTest::newRow("the top") << 0 << 600 << 1;
  // The view covers 1206 .. 1232, which shows 10 pixels of page 1 and 10 of page 2 (1222 .. 1232).
  // The earlier page wins a tie; one more pixel of height, in the next row, gives page 2 its 11th
  // and the lead.
  QTest::newRow("10 pixels of page 1 left, view 26 tall") << 1206 << 26 << 1;
  QTest::newRow("10 pixels of page 1 left, view 27 tall") << 1206 << 27 << 2;
  QTest::newRow("10 pixels of page 1 left, view 600 tall") << 1206 << 600 << 2;
  QTest::newRow("half of page 1 left, view 600 tall") << 611 << 600 << 1;
  // Page 1 ends exactly where the view begins, so it has no pixel left to count.
  QTest::newRow("in the gap below page 1") << 1216 << 600 << 2;
  QTest::newRow("the last page's top") << 2432 << 600 << 3;
  // Positions outside the column are answered with the nearest end's page, not with an error or
  // page 0.
  QTest::newRow("beyond the end") << 99999 << 600 << 3;
  QTest::newRow("before the start") << -50 << 600 << 1;
}

void TkvPageManagerTest::pageAtPosition() {
  QFETCH(int, position);
  QFETCH(int, clientHeight);
  QFETCH(int, page);
  TOptions options;
  // The width leaves room for the 947-pixel column. The height is checked below because the tie
  // rows turn on a single pixel of it.
  options.Client = QSize(948, clientHeight);
  ViewerFixture fixture(ViewerDocuments::LetterPages(3), options);
  QCOMPARE(fixture.Viewer().ClientHeight(), clientHeight);
  QCOMPARE(fixture.Manager().PageAtPosition(position), page);
}

// The live window is wider than what is in view. At zoom 100 it reaches three pages back and two
// ahead, cut off at the document's ends: page 5 gives 2 .. 7, page 1 gives 1 .. 3 and page 10
// gives 7 .. 10.
void TkvPageManagerTest::visibleWindow_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  // Ten Letter pages in a 948 × 600 view; each page 1210 pixels tall at zoom 100.
  QTest::newRow("first page") << 100.0 << 1 << 1 << 3;
  QTest::newRow("middle page") << 100.0 << 5 << 2 << 7;
  QTest::newRow("last page") << 100.0 << 10 << 7 << 10;
  // A page is 121 pixels tall here, so four of them leave part of the 600 pixels for a fifth; two
  // more ahead make the last live page 7.
  QTest::newRow("five small pages in view") << 10.0 << 1 << 1 << 7;
}

void TkvPageManagerTest::visibleWindow() {
  QFETCH(double, zoom);
  QFETCH(int, page);
  QFETCH(int, first);
  QFETCH(int, last);
  TOptions options;
  options.Zoom = zoom;
  ViewerFixture fixture(ViewerDocuments::LetterPages(10), options);
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(fixture.Viewer().GoToPage(page), page);
  QCOMPARE(manager.FirstVisible(), first);
  QCOMPARE(manager.LastVisible(), last);
  // Together with the lookups below, the count shows that the live pages are exactly this range,
  // with no window left over from before the jump.
  QCOMPARE(manager.SurfaceCount(), last - first + 1);
  for (int p = first; p <= last; ++p) {
    QVERIFY(manager.SurfaceOfPage(p));
    QCOMPARE(manager.SurfaceOfPage(p)->PageNo(), p);
  }
  // In the rows for the first and last page these are pages 0 and 11, so the lookup has to answer
  // null for numbers outside the document too.
  QVERIFY(!manager.SurfaceOfPage(first - 1));
  QVERIFY(!manager.SurfaceOfPage(last + 1));
}

// Rows that name the same turn in opposite directions, such as raCW90 and raACW270, must agree.
void TkvPageManagerTest::coordinateConversions_data() {
  QTest::addColumn<int>("rotation");
  QTest::addColumn<QPoint>("surface");
  // The point (10, 20) of a Letter page at zoom 200 and the screen's resolution: the window is
  // 1632 × 2112 upright and 2112 × 1632 turned.
  QTest::newRow("ra0") << int(TkvRotationAngle::ra0) << QPoint(20, 40);
  // At twice the size the point is (20, 40) upright. A clockwise quarter turn makes the distance
  // from the top a distance from the right edge: x = 2112 - 40 = 2072, y = 20. The half turn
  // measures from both far edges: 1632 - 20 = 1612 and 2112 - 40 = 2072.
  QTest::newRow("raCW90") << int(TkvRotationAngle::raCW90) << QPoint(2072, 20);
  QTest::newRow("raACW270") << int(TkvRotationAngle::raACW270) << QPoint(2072, 20);
  QTest::newRow("raCW180") << int(TkvRotationAngle::raCW180) << QPoint(1612, 2072);
  QTest::newRow("raACW180") << int(TkvRotationAngle::raACW180) << QPoint(1612, 2072);
  QTest::newRow("raCW270") << int(TkvRotationAngle::raCW270) << QPoint(40, 1612);
  QTest::newRow("raACW90") << int(TkvRotationAngle::raACW90) << QPoint(40, 1612);
}

void TkvPageManagerTest::coordinateConversions() {
  QFETCH(int, rotation);
  QFETCH(QPoint, surface);
  const int dpi = WholeScreenDPI();
  if (dpi != 96) QSKIP("the expected values are for a 96 dpi screen");
  TOptions options = WithRotation(static_cast<TkvRotationAngle>(rotation));
  options.DPI = dpi;
  options.Zoom = 200;
  ViewerFixture fixture(ViewerDocuments::LetterPages(1), options);
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(manager.PageToSurface(QPoint(10, 20), 1), surface);
  QCOMPARE(manager.SurfaceToPage(surface, 1), QPoint(10, 20));
  // At an uneven scale (110 dpi shown, zoom 100) the two stay inverse to each other.
  fixture.Viewer().DisplaySettings().SetResDPICustom(110);
  fixture.Viewer().SetZoom(100);
  // The scale is now 110 / 96, about 1.146. Upright, (7, 13) lands on (8.02, 14.90); cutting off
  // fractions instead of rounding, in either direction, would not bring 13 or 7 back. The last
  // point is the far corner of a page of 816 × 1056.
  for (QPoint point : {QPoint(0, 0), QPoint(7, 13), QPoint(400, 515), QPoint(815, 1055)}) {
    QCOMPARE(manager.SurfaceToPage(manager.PageToSurface(point, 1), 1), point);
  }
}

// The column ends 6 pixels below page 3, whose top is 2438. With 2 inches (220 pixels) it ends at
// 2664 and the view stops at 2064, showing 368 pixels of page 2 against 220 of page 3. With 5
// inches (550 pixels) the view stops at 2394, and page 2 keeps just 38.
void TkvPageManagerTest::goToPageNearTheEnd_data() {
  QTest::addColumn<int>("lastPageHeight");
  QTest::addColumn<int>("current");
  // Two Letter pages, then a short one, in a view 600 pixels tall: the scroll range stops
  // short of the last page's top, and the page that fills most of the view wins.
  QTest::newRow("2-inch last page") << 144 << 2;
  QTest::newRow("5-inch last page") << 360 << 3;
  QTest::newRow("Letter last page") << 792 << 3;
}

void TkvPageManagerTest::goToPageNearTheEnd() {
  QFETCH(int, lastPageHeight);
  QFETCH(int, current);
  ViewerFixture fixture(ViewerDocuments::Pages(
      {"[0 0 612 792]", "[0 0 612 792]", "[0 0 612 " + std::to_string(lastPageHeight) + "]"}));
  TkvPDFViewer& viewer = fixture.Viewer();
  // GoToPage returns the page that is current after the scroll, which need not be the one asked
  // for.
  QCOMPARE(viewer.GoToPage(3), current);
  QCOMPARE(viewer.CurrentPageIndex(), current);
  // Pages beyond the last are the last.
  QCOMPARE(viewer.GoToPage(99), current);
  // Pages before the first are the first.
  QCOMPARE(viewer.GoToPage(-4), 1);
  QCOMPARE(viewer.VertScrollBar().Position(), 0);
}

void TkvPageManagerTest::zoomStopsAtTheWindowCap() {
  // A page 200 inches tall is 22000 pixels at zoom 100 and 110 dpi.
  ViewerFixture fixture(ViewerDocuments::Pages({"[0 0 612 14400]"}));
  TkvPDFViewer& viewer = fixture.Viewer();
  viewer.SetZoom(3200);
  const double height = fixture.Manager().Layout().Page(1).Height;
  QVERIFY2(height <= TkvPageManager::kMaxSurfaceSide, qPrintable(QString::number(height)));
  // Zooms are kept to hundredths of a percent, and one hundredth is 2.2 pixels on this page. The
  // height may therefore stay up to that much below the cap, hence the tolerance of 3.
  QVERIFY2(height > TkvPageManager::kMaxSurfaceSide - 3, qPrintable(QString::number(height)));
  // 22000 * 1.4894 is 32766.8 pixels; 148.95 would already make 32769.
  QCOMPARE(viewer.Zoom(), 148.94);
  viewer.ZoomIn();
  QCOMPARE(viewer.Zoom(), 148.94);
  QVERIFY(fixture.Manager().SurfaceOfPage(1)->height() <= TkvPageManager::kMaxSurfaceSide);
  // The cap limits the request it meets and leaves no trace: a smaller zoom is taken as given.
  viewer.SetZoom(50);
  QCOMPARE(viewer.Zoom(), 50.0);
}

void TkvPageManagerTest::zoomKeepsTheReadingPoint_data() {
  QTest::addColumn<QList<double>>("zooms");
  QTest::newRow("in and back") << QList<double>{200, 100};
  QTest::newRow("far in, out, back") << QList<double>{400, 50, 100};
  QTest::newRow("ten steps") << QList<double>{110, 120, 130, 140, 150, 140, 130, 120, 110, 100};
}

void TkvPageManagerTest::zoomKeepsTheReadingPoint() {
  QFETCH(QList<double>, zooms);
  ViewerFixture fixture(ViewerDocuments::LetterPages(5));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  // The reading point lies inside page 2, since at a page's very top a zoom that merely returned
  // to the page would pass as well.
  viewer.GoToPage(2, 500, 0);
  // The page point just below the top of the view.
  auto pointAtTop = [&] {
    const int page = viewer.CurrentPageIndex();
    // The offset is in pixels of the current zoom. SurfaceToPage takes the zoom out again, which
    // makes the values before and after a zoom comparable.
    const int64_t offset = viewer.VertScrollBar().Position() - manager.PageTopPosition(page);
    return manager.SurfaceToPage(QPoint(0, static_cast<int>(offset)), page).y();
  };
  const int page = viewer.CurrentPageIndex();
  const int before = pointAtTop();
  for (double zoom : zooms) {
    viewer.SetZoom(zoom);
    QCOMPARE(viewer.CurrentPageIndex(), page);
    // Every step is measured against the starting point and not against the step before, so small
    // rounding errors that add up over ten zooms are caught.
    QVERIFY2(
        std::abs(pointAtTop() - before) <= 1,
        qPrintable(
            QStringLiteral("at zoom %1: %2 against %3").arg(zoom).arg(pointAtTop()).arg(before)));
  }
}

void TkvPageManagerTest::scrollingFarAwayAndBackRendersAgain() {
  ViewerFixture fixture(ViewerDocuments::LetterPages(30));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  QVERIFY(fixture.WaitSettled());
  QVERIFY(manager.SurfaceOfPage(1)->HasRecording());
  viewer.LastPage();
  // Page 1 is far outside the live window now, so its surface must be gone; keeping surfaces would
  // let memory grow with the pages visited.
  QVERIFY(!manager.SurfaceOfPage(1));
  QVERIFY(fixture.WaitSettled());
  viewer.FirstPage();
  QVERIFY(manager.SurfaceOfPage(1));
  // The old window took its recording.
  QVERIFY(!manager.SurfaceOfPage(1)->HasRecording());
  QVERIFY(fixture.WaitSettled());
  QVERIFY(manager.SurfaceOfPage(1)->HasRecording());
}

// Unusable boxes fall back to Letter, and huge ones are limited to 14400 points (200 inches),
// which is 22000 pixels at 110 dpi.
void TkvPageManagerTest::badPageSizes_data() {
  QTest::addColumn<QString>("mediaBox");
  QTest::addColumn<QSize>("baseSize");
  QTest::newRow("0 x 0") << "[0 0 0 0]" << QSize(935, 1210);
  QTest::newRow("upside down") << "[612 792 0 0]" << QSize(935, 1210);
  QTest::newRow("1e9 points square") << "[0 0 1000000000 1000000000]" << QSize(22000, 22000);
  // The limit scales both sides together. The long side shrinks from 1e9 to 14400 points, so the
  // short one drops from 100 to 0.00144 points and rounds to 0 pixels; limiting the sides
  // separately would leave it at about 153.
  QTest::newRow("1e9 by 100 points") << "[0 0 1000000000 100]" << QSize(22000, 0);
  QTest::newRow("not an array") << "/Letter" << QSize(935, 1210);
}

void TkvPageManagerTest::badPageSizes() {
  QFETCH(QString, mediaBox);
  QFETCH(QSize, baseSize);
  // The bad page stands between two good ones, so the count of 3 also shows that it is neither
  // dropped nor ends the list.
  ViewerFixture fixture(
      ViewerDocuments::Pages({"[0 0 612 792]", mediaBox.toStdString(), "[0 0 612 792]"}));
  TkvPDFViewer& viewer = fixture.Viewer();
  const TkvPageLayout& layout = fixture.Manager().Layout();
  QCOMPARE(layout.Count(), 3);
  QCOMPARE(std::lround(layout.Page(2).BaseWidth), baseSize.width());
  QCOMPARE(std::lround(layout.Page(2).BaseHeight), baseSize.height());
  // The largest zoom tests the cap on window sides, the smallest tests pages that shrink to a
  // fraction of a pixel and must still get a surface.
  for (double zoom : {100.0, 3200.0, 0.25}) {
    viewer.SetZoom(zoom);
    QVERIFY(layout.MaxWidth() <= TkvPageManager::kMaxSurfaceSide);
    QVERIFY(layout.MaxHeight() <= TkvPageManager::kMaxSurfaceSide);
    // At the smallest zoom every page fits in the view and page 1 stays current.
    const int current = viewer.GoToPage(2);
    QVERIFY(current == 2 || (zoom < 1 && current == 1));
    QVERIFY(fixture.Manager().SurfaceOfPage(2));
    QVERIFY(fixture.WaitSettled());
  }
}

void TkvPageManagerTest::pageThatCannotBeRenderedStaysWhite() {
  ViewerFixture fixture(ViewerDocuments::ClaimedPages("2"));
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(manager.Layout().Count(), 2);
  // Page 2 is claimed by the count but cannot be rendered. It still has a place in the column and
  // can be gone to.
  QCOMPARE(fixture.Viewer().GoToPage(2), 2);
  QVERIFY(fixture.WaitSettled());
  TkvPageSurface* missing = manager.SurfaceOfPage(2);
  QVERIFY(missing);
  QVERIFY(missing->Failed());
  QVERIFY(!manager.SurfaceOfPage(1)->Failed());
  // Laid out as a Letter page.
  QCOMPARE(missing->size(), QSize(935, 1210));
  const QImage picture = missing->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); y += 7) {
    // Every seventh pixel each way is enough to find a message or leftover drawing, at about a
    // fiftieth of the comparisons.
    for (int x = 0; x < picture.width(); x += 7) QCOMPARE(picture.pixel(x, y), qRgb(255, 255, 255));
  }
}

// The count comes from the file and decides how much is laid out, so negative values become 0 and
// huge ones stop at kMaxPages.
void TkvPageManagerTest::pageCountsThatLie_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<int>("laidOut");
  QTest::newRow("no pages") << "0" << 0;
  QTest::newRow("fewer than none") << "-3" << 0;
  QTest::newRow("the largest count there is") << "2147483647" << TkvPageManager::kMaxPages;
}

void TkvPageManagerTest::pageCountsThatLie() {
  QFETCH(QString, count);
  QFETCH(int, laidOut);
  ViewerFixture fixture(ViewerDocuments::ClaimedPages(count.toStdString()));
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(manager.Layout().Count(), laidOut);
  QCOMPARE(viewer.IsShowing(), true);
  // Moving and fitting must also work with no pages, where there is no current page or page size
  // to start from.
  viewer.LastPage();
  viewer.NextPage();
  viewer.SetZoomType(TkvStdZoomType::sztFitPage);
  QVERIFY(fixture.WaitSettled());
  if (laidOut == 0) {
    QCOMPARE(manager.SurfaceCount(), 0);
    QCOMPARE(viewer.VertScrollBar().Range(), 0);
    return;
  }
  QCOMPARE(viewer.CurrentPageIndex(), laidOut);
  QVERIFY(manager.SurfaceOfPage(laidOut)->Failed());
  // The bound depends on the extra pages around the view and not on the count, so a lying count
  // cannot multiply windows.
  QVERIFY(manager.SurfaceCount() <= 2 * TkvPageManager::kExtraPages + 3);
}

void TkvPageManagerTest::hundredThousandPages() {
  TOptions options;
  options.Zoom = -1;  // fit width
  ViewerFixture fixture(ViewerDocuments::ManyPages(100000), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(manager.Layout().Count(), 100000);
  viewer.LastPage();
  QCOMPARE(viewer.CurrentPageIndex(), 100000);
  QVERIFY(manager.SurfaceCount() <= 2 * TkvPageManager::kExtraPages + 3);
  // The column stays within what the scroll bar can address, at any zoom.
  viewer.SetZoom(3200);
  QVERIFY(viewer.Zoom() < 3200);
  // The scroll range is an int. With 100000 pages a height above 21474 pixels each would pass
  // 2147483647, so here the column's length limits the zoom, not just the size of one window.
  QVERIFY(manager.Layout().VerticalRange() <= TkvPageManager::kMaxColumn);
  QCOMPARE(int64_t{viewer.VertScrollBar().Range()}, manager.Layout().VerticalRange());
  viewer.GoToPage(50000);
  QCOMPARE(viewer.CurrentPageIndex(), 50000);
  QVERIFY(fixture.WaitSettled());
}

void TkvPageManagerTest::tinyPagesKeepFewWindows() {
  TOptions options;
  options.Zoom = 0.25;
  // The border is set before the viewer is activated, so the document is first laid out without
  // gaps.
  options.Activate = false;
  ViewerFixture fixture(ViewerDocuments::ManyPages(3000, "[0 0 1 1]"), options);
  // Gaps of 6 pixels would let just about a hundred pages into a view 600 pixels tall. Without
  // them, 3000 pages of 0.004 pixels each take up some 11 pixels and are in view together, so
  // kMaxWindowPages has to limit the windows.
  fixture.Viewer().SetBorderWidth(0);
  fixture.Viewer().SetActive(true);
  TkvPageManager& manager = fixture.Manager();
  QCOMPARE(manager.Layout().Count(), 3000);
  QVERIFY2(manager.SurfaceCount() <= TkvPageManager::kMaxWindowPages + 1,
           qPrintable(QString::number(manager.SurfaceCount())));
  fixture.Viewer().GoToPage(1500);
  QVERIFY2(manager.SurfaceCount() <=
               TkvPageManager::kMaxWindowPages + 2 * TkvPageManager::kExtraPages + 2,
           qPrintable(QString::number(manager.SurfaceCount())));
}
