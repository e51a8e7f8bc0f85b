/*
 * Runs a search in a panel bound to a viewer on screen, picks hits by click, key or call, and
 * checks the list's current row, the viewer's page and the highlight against each other.
 * ViewerAndPanel holds the pair for most tests; the one about notes uses a panel with a document
 * instead. Every test has to finish a search before it can step or click, because the rows come
 * from that search. The later tests swap the viewer or its document under a filled list and check
 * what the panel still holds or shows.
 */
#include "SearchPanelViewerTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "SearchPanelDocuments.h"
#include "SearchPanelHarness.h"
#include "ViewerFixture.h"
#include "kvHighlightWidget.h"
#include "kvPageManager.h"
#include "kvSearchDisplay.h"
#include "kvSearchList.h"
#include "streams/MemoryDataStream.h"

namespace {

// A viewer showing pdf and a panel bound to it, both on screen.
class ViewerAndPanel {
 public:
  // A panel that is not exposed only gives a warning here, and the test's own checks then decide
  // the outcome.
  ViewerAndPanel(const std::string& pdf, const ViewerFixture::TOptions& options)
      : FViewer(pdf, options) {
    FPanel.SetPDFViewer(&FViewer.Viewer());
    FPanel.show();
    if (!QTest::qWaitForWindowExposed(&FPanel)) qWarning("the panel was not exposed");
  }
  explicit ViewerAndPanel(const std::string& pdf) : ViewerAndPanel(pdf, Options()) {}

  TkvPDFViewer& Viewer() { return FViewer.Viewer(); }
  ViewerFixture& Fixture() { return FViewer; }
  TkvPDFSearchPanel& Panel() { return FPanel; }
  // The highlight's place in the viewer's client area.
  QRect HighlightInView() {
    // The result is in viewport coordinates, so (0, 0) is the top left of what can be seen,
    // however far the viewer has scrolled.
    TkvHighlightWidget& highlight = FViewer.Manager().Highlight();
    return QRect(highlight.mapTo(Viewer().viewport(), QPoint(0, 0)), highlight.size());
  }

  // The size and DPI are fixed so that what fits in the view, and so how far it has to scroll,
  // does not vary with the screen.
  static ViewerFixture::TOptions Options() {
    ViewerFixture::TOptions options;
    options.Client = QSize(800, 600);
    options.DPI = 96;
    return options;
  }

 private:
  // Declared before the panel, so it is built first and destroyed last: the panel never outlives
  // the viewer it is bound to.
  ViewerFixture FViewer;
  TkvPDFSearchPanel FPanel;
};

// Each channel may differ by 2, which leaves room for rounding when the tint is blended: 155
// passes for 153, 156 does not.
bool Near(QRgb pixel, QRgb colour) {
  return std::abs(qRed(pixel) - qRed(colour)) <= 2 &&
         std::abs(qGreen(pixel) - qGreen(colour)) <= 2 &&
         std::abs(qBlue(pixel) - qBlue(colour)) <= 2;
}

}  // namespace

void TkvSearchPanelViewerTest::clickingAFarHitBringsItToTheTopLeftTinted_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<double>("needleX");
  QTest::addColumn<bool>("scrollsSideways");
  QTest::newRow("the page as wide as the view") << 100.0 << 300.0 << false;
  QTest::newRow("the page wider than the view") << 300.0 << 400.0 << true;
}

void TkvSearchPanelViewerTest::clickingAFarHitBringsItToTheTopLeftTinted() {
  QFETCH(double, zoom);
  QFETCH(double, needleX);
  QFETCH(bool, scrollsSideways);
  ViewerFixture::TOptions options = ViewerAndPanel::Options();
  options.Zoom = zoom;
  ViewerAndPanel shown(SearchPanelDocuments::NeedleIn(20, 15, needleX), options);
  TkvPDFViewer& viewer = shown.Viewer();
  // The view starts on page 1, so finding it on page 15 later shows that the click moved it.
  QCOMPARE(viewer.CurrentPageIndex(), 1);
  QVERIFY(SearchFor(shown.Panel(), QStringLiteral("needle")));
  QCOMPARE(shown.Panel().ResultList().Count(), 1);

  ClickEntry(shown.Panel(), 0);
  QCOMPARE(viewer.CurrentPageIndex(), 15);
  QVERIFY(viewer.PageManager().HighlightShown());
  QCOMPARE(viewer.SearchHighlightColor(), QColor(153, 193, 218));
  const QRect highlight = shown.HighlightInView();
  QVERIFY(highlight.width() > 10 && highlight.height() > 5);
  // The hit's top lies at the top of the view, and its left at the left when the view can go
  // that far sideways, give or take the viewer's margins.
  const int near = 3 * viewer.BorderWidth();
  QVERIFY2(highlight.top() >= 0 && highlight.top() <= near,
           qPrintable(QString::number(highlight.top())));
  // When the page fits the width there is nothing to scroll sideways, so the hit can only be asked
  // to lie wholly inside the view.
  if (scrollsSideways) {
    QVERIFY2(highlight.left() >= 0 && highlight.left() <= near,
             qPrintable(QString::number(highlight.left())));
  } else {
    QVERIFY(viewer.viewport()->rect().contains(highlight));
  }

  // The paper under the hit takes the highlight's colour; the letters stay dark.
  QVERIFY(shown.Fixture().WaitSettled());
  // The grab covers just the highlight's rectangle, so both counts below are shares of that area
  // and take in nothing around it.
  const QImage view = viewer.viewport()->grab(highlight).toImage();
  int tinted = 0, dark = 0;
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      tinted += Near(view.pixel(x, y), TkvPDFSearchPanel::kHighlightColor) ? 1 : 0;
      dark += qGray(view.pixel(x, y)) < 64 ? 1 : 0;
    }
  }
  const int area = view.width() * view.height();
  // A third leaves room for letters and their smoothed edges: a highlight of 60 by 12 has 720
  // pixels and needs more than 240 tinted.
  QVERIFY2(tinted > area / 3, qPrintable(QStringLiteral("%1 of %2").arg(tinted).arg(area)));
  QVERIFY(dark > 0);
}

void TkvSearchPanelViewerTest::stepsGoRoundTheHits_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("page");
  // Keys: "n" F3, "p" Shift+F3 (to the panel's window), "e" Enter, "E" Shift+Enter (in the
  // list).
  QTest::newRow("F3 from no hit") << "n" << 1;
  QTest::newRow("F3 twice") << "nn" << 2;
  // Six steps over five hits visit pages 1, 2, 3, 4, 5 and then 1 again.
  QTest::newRow("F3 past the last hit goes round") << "nnnnnn" << 1;
  QTest::newRow("Shift+F3 from no hit") << "p" << 5;
  QTest::newRow("F3 and back") << "nnp" << 1;
  QTest::newRow("Shift+F3 before the first goes round") << "np" << 5;
  QTest::newRow("Enter in the list") << "ee" << 2;
  // The steps reach pages 1, 2 and then 1 again.
  QTest::newRow("Shift+Enter in the list") << "eeE" << 1;
}

void TkvSearchPanelViewerTest::stepsGoRoundTheHits() {
  QFETCH(QString, keys);
  QFETCH(int, page);
  ViewerAndPanel shown(SearchPanelDocuments::ThePages(5));
  TkvPDFSearchPanel& panel = shown.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 5);
  panel.activateWindow();
  // Qt answers a window's shortcuts only while that window is active, so no key is sent before
  // this.
  QVERIFY(QTest::qWaitForWindowActive(&panel));
  for (QChar key : keys) {
    if (key == 'n') QTest::keyClick(&panel, Qt::Key_F3);
    if (key == 'p') QTest::keyClick(&panel, Qt::Key_F3, Qt::ShiftModifier);
    if (key == 'e') QTest::keyClick(&panel.ResultList(), Qt::Key_Return);
    if (key == 'E') QTest::keyClick(&panel.ResultList(), Qt::Key_Return, Qt::ShiftModifier);
  }
  // There is one hit on each page, so the row counted from 0 is the page counted from 1 less one.
  QCOMPARE(panel.ResultList().CurrentRow(), page - 1);
  QCOMPARE(panel.ResultList().Entries().Hit(page - 1)->PageNo, page);
  QVERIFY(shown.Viewer().PageManager().HighlightShown());
  QCOMPARE(shown.Viewer().CurrentPageIndex(), page);
}

void TkvSearchPanelViewerTest::stepsPassNotesBy() {
  using SearchPanelDocuments::Text;
  // The second page holds the word too, but its MediaBox is a number and not a rectangle, so its
  // row in the list is a note without a hit.
  PanelWithDocument fixture(SearchPanelDocuments::Pages({{Text(72, 700, "the first"), ""},
                                                         {Text(72, 700, "the bad"), "/MediaBox 7"},
                                                         {Text(72, 700, "the last"), ""}}));
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 3);
  QVERIFY(!panel.ResultList().Entries().Hit(1));
  // The first step takes row 0, the second passes the note in row 1 and the third goes round from
  // row 2. The step back then goes round the other way, to row 2.
  const int expected[] = {0, 2, 0};
  for (int row : expected) {
    panel.FindNext();
    QCOMPARE(panel.ResultList().CurrentRow(), row);
  }
  panel.FindPrevious();
  QCOMPARE(panel.ResultList().CurrentRow(), 2);
}

void TkvSearchPanelViewerTest::anotherViewerEmptiesTheList() {
  ViewerAndPanel shown(SearchPanelDocuments::ThePages(3));
  TkvPDFSearchPanel& panel = shown.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 3);
  {
    // This viewer lives only to the end of the block, so it is destroyed while the panel is still
    // bound to it.
    ViewerFixture other(SearchPanelDocuments::ThePages(2));
    panel.SetPDFViewer(&other.Viewer());
    QCOMPARE(panel.ResultList().Count(), 0);
    QVERIFY(!panel.QueryFace().isHidden());
    QVERIFY(SearchFor(panel, QStringLiteral("the")));
    QCOMPARE(panel.ResultList().Count(), 2);
  }
  // The viewer and its document went: the panel lets go of both and cannot search.
  QVERIFY(!panel.PDFViewer());
  QCOMPARE(panel.ResultList().Count(), 0);
  QVERIFY(!panel.QueryFace().SearchButton().isEnabled());
  // Search is called directly because the disabled button would not pass a click on; with no
  // document it must not start anything.
  panel.Search();
  QVERIFY(!panel.Searching());
}

void TkvSearchPanelViewerTest::hitsAreNotShownOnAnotherDocument() {
  ViewerAndPanel shown(SearchPanelDocuments::NeedleIn(3, 3));
  TkvPDFSearchPanel& panel = shown.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("needle")));
  TkvPDFDocument other;
  const std::string pdf = SearchPanelDocuments::ThePages(3);
  TkvMemoryDataStream bytes{std::string_view(pdf)};
  QVERIFY(other.LoadFromStream(bytes));
  // The new document has a third page as well, so the hit's page number alone would be valid in
  // it. The entry must still do nothing, and the view stays on page 1.
  shown.Viewer().SetPDFDocument(&other);
  ClickEntry(panel, 0);
  QVERIFY(!shown.Viewer().PageManager().HighlightShown());
  QCOMPARE(shown.Viewer().CurrentPageIndex(), 1);
  // The document was declared after the viewer and is destroyed before it, so the viewer has to
  // let go of it first.
  shown.Viewer().SetPDFDocument(nullptr);
}
