// What the viewer shows: pictures played off the user interface thread, whole or in parts,
// are the pixels the synchronous road draws, at the screen's device pixels; turned pages put
// their content where the coordinate conversions say; and a corpus page matches what the
// command-line tool renders at the same size.
#include "ViewerPictureTest.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "TestSupport.h"
#include "ViewerFixture.h"
#include "kvControlScrollBar.h"
#include "kvMeasurementUnit.h"
#include "kvPageManager.h"
#include "kvPageSurface.h"
#include "streams/MemoryDataStream.h"

namespace {

using TOptions = ViewerFixture::TOptions;

// What the synchronous road draws for the whole page at the window's device pixels.
QImage SynchronousPicture(TkvPDFDocument& document, int page, TkvRotationAngle rotation,
                          QSize size) {
  // Has the same format as Grab returns, since QImage comparison needs equal formats as well as
  // equal pixels.
  QImage image(size, QImage::Format_RGB32);
  TkvMemoryDataStream recording;
  // The page is recorded at the screen's resolution and only scaled to size when it is played, so
  // the zoom enters through size alone.
  const double ppi = MeasurementUnit::ScreenPixelsPerInch();
  document.RenderPageToMetafile(recording, page, ppi, ppi);
  QPainter painter(&image);
  document.DrawPageMetafile(painter, recording, RotationDegrees(rotation), size.width(),
                            size.height());
  return image;
}

// The window's pixels over rect (window coordinates), at its device pixel ratio.
QImage Grab(QWidget& surface, const QRect& rect = QRect()) {
  // A null rect means the whole widget. The grabbed picture is in device pixels, so at a ratio of
  // 2 a 100 pixel wide rect gives 200 columns.
  return surface.grab(rect.isNull() ? surface.rect() : rect)
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The rotation travels as an int and is cast back in the test. At 400 % and 110 dpi an upright
// Letter page is 3740 × 4840 pixels, far larger than the 500 × 400 client.
void TkvViewerPictureTest::partsOfLargePagesEqualTheWholePage_data() {
  QTest::addColumn<int>("rotation");
  QTest::addColumn<double>("zoom");
  QTest::newRow("upright at 400") << int(TkvRotationAngle::ra0) << 400.0;
  QTest::newRow("quarter turn at 400") << int(TkvRotationAngle::raCW90) << 400.0;
  QTest::newRow("anticlockwise turn at 275") << int(TkvRotationAngle::raACW90) << 275.0;
}

void TkvViewerPictureTest::partsOfLargePagesEqualTheWholePage() {
  QFETCH(int, rotation);
  QFETCH(double, zoom);
  TOptions options;
  options.Client = QSize(500, 400);
  options.Zoom = zoom;
  options.Rotation = static_cast<TkvRotationAngle>(rotation);
  ViewerFixture fixture(ViewerDocuments::LetterPages(2), options);
  TkvPDFViewer& viewer = fixture.Viewer();
  TkvPageManager& manager = fixture.Manager();
  TkvPageSurface* surface = manager.SurfaceOfPage(1);
  // Drawn once and used for the three places; the size is the window's logical size times its
  // ratio, which gives device pixels.
  const QImage whole = SynchronousPicture(fixture.Document(), 1, options.Rotation,
                                          surface->size() * surface->devicePixelRatioF());
  // Three places on the page, the view well inside the page each time.
  for (QPoint at : {QPoint(40, 30), QPoint(1400, 900), QPoint(2100, 2400)}) {
    viewer.HorzScrollBar().SetPosition(at.x());
    viewer.VertScrollBar().SetPosition(at.y());
    // The part that has just scrolled into view must have its picture before it is grabbed, or the
    // comparison would see an unfinished window.
    QVERIFY(fixture.WaitSettled());
    // The same window has to survive the scrolling, because both the pointer and the whole picture
    // were taken from it before the loop.
    QVERIFY(manager.SurfaceOfPage(1) == surface);
    // The view's corner is mapped into the page window and clipped to it, since the view can reach
    // past the page: turned at 275 % the page is about 2571 pixels tall, less than 2400 + 400.
    const QRect shown =
        QRect(surface->mapFrom(viewer.viewport(), QPoint(0, 0)), viewer.viewport()->size())
            .intersected(surface->rect());
    QVERIFY(!shown.isEmpty());
    const double ratio = surface->devicePixelRatioF();
    // The grab takes logical coordinates but the whole picture is in device pixels, so the
    // rectangle is scaled: at a ratio of 2, an x of 34 becomes 68.
    const QRect device(QPoint(std::lround(shown.x() * ratio), std::lround(shown.y() * ratio)),
                       shown.size() * ratio);
    QVERIFY2(Grab(*surface, shown) == whole.copy(device),
             qPrintable(QStringLiteral("at %1, %2").arg(at.x()).arg(at.y())));
  }
}

// The anticlockwise angles are listed beside the clockwise ones that end in the same position, so
// that each enum value is tried.
void TkvViewerPictureTest::turnedPagesShowTheirMarksWhereTheCoordinatesSay_data() {
  QTest::addColumn<int>("rotation");
  for (TkvRotationAngle rotation :
       {TkvRotationAngle::ra0, TkvRotationAngle::raCW90, TkvRotationAngle::raCW180,
        TkvRotationAngle::raCW270, TkvRotationAngle::raACW90, TkvRotationAngle::raACW180,
        TkvRotationAngle::raACW270}) {
    QTest::newRow(qPrintable(QString::number(RotationDegrees(rotation)))) << int(rotation);
  }
}

void TkvViewerPictureTest::turnedPagesShowTheirMarksWhereTheCoordinatesSay() {
  QFETCH(int, rotation);
  TOptions options;
  // At 110 dpi the page is 935 × 1210 pixels, so this client holds it upright or on its side
  // without scrolling.
  options.Client = QSize(1300, 1300);
  options.Rotation = static_cast<TkvRotationAngle>(rotation);
  ViewerFixture fixture(ViewerDocuments::MarkedPage(), options);
  QVERIFY(fixture.WaitSettled());
  TkvPageManager& manager = fixture.Manager();
  TkvPageSurface* surface = manager.SurfaceOfPage(1);
  const QImage picture = Grab(*surface);
  const double ratio = surface->devicePixelRatioF();
  // The square spans 72 .. 92 points from the page's left and top edges.
  const double pixelsPerPoint = MeasurementUnit::ScreenPixelsPerInch() / 72;
  // Takes points from the page's top left corner, turns them into page coordinates, lets the
  // manager place them in the turned window and scales to device pixels. At 96 pixels per inch, 82
  // points become 109. Returns a grey level from 0 for black to 255 for white.
  auto shade = [&](double xPoints, double yPoints) {
    const QPoint page(std::lround(xPoints * pixelsPerPoint), std::lround(yPoints * pixelsPerPoint));
    const QPoint at = manager.PageToSurface(page, 1) * ratio;
    return qGray(picture.pixel(at));
  };
  // The first point is the middle of the square and the second is far from it. The last two lie 18
  // points beyond its bottom and right edges, so a mark that is shifted or too large is noticed.
  QVERIFY(shade(82, 82) < 40);
  QVERIFY(shade(300, 400) > 215);
  QVERIFY(shade(82, 110) > 215);
  QVERIFY(shade(110, 82) > 215);
}

void TkvViewerPictureTest::pageOneMatchesTheCommandLine_data() {
  QTest::addColumn<double>("zoom");
  QTest::newRow("zoom 100") << 100.0;
  QTest::newRow("zoom 400") << 400.0;
}

void TkvViewerPictureTest::pageOneMatchesTheCommandLine() {
  QFETCH(double, zoom);
  const std::string file = TestSupport::CorpusFile("pdflatex-4-pages.pdf");
  // QSKIP leaves the test function, so the code below can count on the file being there.
  if (file.empty()) QSKIP("the shared corpus is not there");
  const QString orvex = QStringLiteral(ORVEX_BIN_DIR "/orvex");
  const QString compare = QStringLiteral(ORVEX_SHARED_DIR "/tools/compare_renders.py");
  const QString python = QStringLiteral("/usr/bin/python3");
  if (!QFile::exists(orvex) || !QFile::exists(compare) || !QFile::exists(python)) {
    QSKIP("orvex, the compare tool or Python is missing");
  }
  // The fixture needs its client size when it is constructed, so a separate document reads the
  // page size first.
  TkvPDFDocument probe;
  QVERIFY(probe.LoadFromFile(file));
  double width = 0, height = 0;
  probe.GetPageSize(1, TkvMeasurementUnit::muInches, width, height);

  // A viewer large enough to show all of page 1.
  ViewerFixture fixture(TestSupport::ReadFile(file), [&] {
    TOptions options;
    options.Zoom = zoom;
    // Rounded up, plus 20 pixels for the border of 6 on either side and a little to spare: a page
    // 8.5 inches wide at 100 % gives 935 + 20.
    options.Client = QSize(int(std::ceil(width * 110 * zoom / 100)) + 20,
                           int(std::ceil(height * 110 * zoom / 100)) + 20);
    return options;
  }());
  TkvPageSurface* surface = fixture.Manager().SurfaceOfPage(1);
  const double ratio = surface->devicePixelRatioF();
  // The high-density run must really be one.
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
  }
  if (ratio > 1 && zoom > 100) QSKIP("a whole page at 400 % on a high-density screen is too big");
  QVERIFY(fixture.WaitSettled(120000));
  const QImage shown = Grab(*surface);

  QTemporaryDir scratch;
  QVERIFY(scratch.isValid());
  // Both pictures get the name page-p1.png in directories of their own, because the compare tool
  // is given two directories.
  QDir(scratch.path()).mkpath(QStringLiteral("viewer"));
  QDir(scratch.path()).mkpath(QStringLiteral("orvex"));
  QVERIFY(shown.save(scratch.filePath(QStringLiteral("viewer/page-p1.png"))));
  // The tool has to draw as many pixels as the grab holds: zoom 400 at a ratio of 1 asks for 440
  // dpi.
  const double dpi = 110 * zoom / 100 * ratio;
  QProcess render;
  render.start(orvex, {QStringLiteral("render"), QStringLiteral("--dpi"), QString::number(dpi),
                       QStringLiteral("--pages"), QStringLiteral("1"), QStringLiteral("--out"),
                       scratch.filePath(QStringLiteral("orvex/page-p%d.png")),
                       QString::fromStdString(file)});
  // False both when the program cannot start and when it runs past two minutes, so the exit code
  // below is read only after a real end.
  QVERIFY(render.waitForFinished(120000));
  QCOMPARE(render.exitCode(), 0);
  QProcess check;
  check.start(python, {compare, scratch.filePath(QStringLiteral("orvex")),
                       scratch.filePath(QStringLiteral("viewer"))});
  QVERIFY(check.waitForFinished(120000));
  const QString verdict = QString::fromUtf8(check.readAllStandardOutput());
  // A failure without output means that the tool never got to compare, which skips the test; a
  // failure with output goes on, so that the verdict is printed.
  if (check.exitCode() != 0 && verdict.isEmpty()) QSKIP("the compare tool cannot run here");
  QVERIFY2(verdict.contains(QStringLiteral("pages 1 match 1")), qPrintable(verdict));
}
