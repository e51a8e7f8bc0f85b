#include "SearchPanelTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "SearchPanelDocuments.h"
#include "SearchPanelHarness.h"
#include "kvSearchDisplay.h"
#include "kvSearchList.h"
#include "kvSearchResultDisplay.h"
#include "kvTextSearchJob.h"

using SearchPanelDocuments::Pages;
using SearchPanelDocuments::Text;

namespace {

// Page 1: "the cat and the dog"; page 2: "nothing to see"; page 3: "The end".
std::string ThreeLines() {
  return Pages({{Text(72, 700, "the cat and the dog"), ""},
                {Text(72, 700, "nothing to see"), ""},
                {Text(72, 700, "The end"), ""}});
}

// A search long enough that it cannot end before the user interface has seen a page.
constexpr int kLongSearchPages = 600;

}  // namespace

void TkvPDFSearchPanelTest::createdWithItsFaces() {
  TkvPDFSearchPanel panel;
  QCOMPARE(panel.size(), QSize(262, 528));
  QCOMPARE(panel.minimumSize(), QSize(262, 160));
  QCOMPARE(panel.palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(panel.Version(), QStringLiteral("3.4"));
  QVERIFY(panel.Active());
  QVERIFY(!panel.PDFDocument());
  QVERIFY(!panel.PDFViewer());

  TkvSearchDisplay& query = panel.QueryFace();
  QVERIFY(!query.isHidden());
  QCOMPARE(query.Label().text(),
           QStringLiteral("What word or phrase would you like to search for?"));
  QCOMPARE(query.CaseSensitive().text(), QStringLiteral("Case-Sensitive"));
  QCOMPARE(query.WholeWords().text(), QStringLiteral("Whole words only"));
  QCOMPARE(query.SearchButton().text(), QStringLiteral("Search"));
  QVERIFY(!query.SearchButton().isEnabled());
  QCOMPARE(query.Edit().pos(), QPoint(8, 40));
  QCOMPARE(query.SearchButton().pos(), QPoint(188, 112));

  TkvSearchResultDisplay& result = panel.ResultFace();
  QVERIFY(result.isHidden());
  QCOMPARE(result.StateLabel().text(), QStringLiteral("Finished searching for:"));
  QCOMPARE(result.NewSearchButton().text(), QStringLiteral("New Search"));
  QCOMPARE(result.ResultsLabel().text(), QStringLiteral("Results:"));
  QVERIFY(result.SearchedText().isReadOnly());
  QCOMPARE(result.SearchedText().focusPolicy() & Qt::TabFocus, 0);
  QCOMPARE(result.Total().focusPolicy() & Qt::TabFocus, 0);

  // The list fills what the faces leave, 8 pixels in from the sides and the bottom.
  QCOMPARE(panel.ResultList().geometry(), QRect(8, 160, 262 - 16, 528 - 168));
  panel.show();
  panel.resize(300, 700);
  QCOMPARE(panel.ResultList().geometry(), QRect(8, 160, 300 - 16, 700 - 168));

  // Tab order: the query face, then the results face, then the list.
  const QWidget* order[] = {&query.Edit(),         &query.CaseSensitive(),    &query.WholeWords(),
                            &query.SearchButton(), &result.NewSearchButton(), &result.StopButton(),
                            &panel.ResultList()};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    const QWidget* next = order[i]->nextInFocusChain();
    while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    QCOMPARE(next, order[i + 1]);
  }
}

void TkvPDFSearchPanelTest::searchButtonFollowsTheRules_data() {
  QTest::addColumn<QString>("document");
  QTest::addColumn<bool>("active");
  QTest::addColumn<QString>("query");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("loaded, active, a word") << "loaded" << true << "the" << true;
  QTest::newRow("a word between blanks") << "loaded" << true << "  the  " << true;
  QTest::newRow("blanks only") << "loaded" << true << "   " << false;
  QTest::newRow("tabs and blanks") << "loaded" << true << " \t " << false;
  QTest::newRow("nothing typed") << "loaded" << true << "" << false;
  QTest::newRow("not active") << "loaded" << false << "the" << false;
  QTest::newRow("a document not loaded") << "not loaded" << true << "the" << false;
  QTest::newRow("no document") << "none" << true << "the" << false;
}

void TkvPDFSearchPanelTest::searchButtonFollowsTheRules() {
  QFETCH(QString, document);
  QFETCH(bool, active);
  QFETCH(QString, query);
  QFETCH(bool, enabled);
  PanelWithDocument fixture(ThreeLines());
  TkvPDFSearchPanel& panel = fixture.Panel();
  TkvPDFDocument empty;
  if (document == "not loaded") panel.SetPDFDocument(&empty);
  if (document == "none") panel.SetPDFDocument(nullptr);
  panel.SetActive(active);
  panel.QueryFace().Edit().setText(query);
  QCOMPARE(panel.QueryFace().SearchButton().isEnabled(), enabled);
  // Active switches the query's controls, whatever the document.
  QCOMPARE(panel.QueryFace().Edit().isEnabled(), active);
  QCOMPARE(panel.QueryFace().CaseSensitive().isEnabled(), active);
  QCOMPARE(panel.QueryFace().WholeWords().isEnabled(), active);
  // The order of changes does not matter: the rule holds after each.
  panel.SetActive(!active);
  panel.SetActive(active);
  QCOMPARE(panel.QueryFace().SearchButton().isEnabled(), enabled);
}

void TkvPDFSearchPanelTest::enterInTheQuerySearches_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<bool>("searches");
  QTest::newRow("a word") << "the" << true;
  QTest::newRow("blanks only") << "   " << false;
}

void TkvPDFSearchPanelTest::enterInTheQuerySearches() {
  QFETCH(QString, query);
  QFETCH(bool, searches);
  PanelWithDocument fixture(ThreeLines());
  TkvPDFSearchPanel& panel = fixture.Panel();
  QSignalSpy ended(&panel, &TkvPDFSearchPanel::OnSearchEnd);
  QTest::keyClicks(&panel.QueryFace().Edit(), query);
  QTest::keyClick(&panel.QueryFace().Edit(), Qt::Key_Return);
  QCOMPARE(panel.Searching(), searches);
  if (!searches) {
    QVERIFY(!panel.QueryFace().isHidden());
    return;
  }
  QVERIFY(ended.wait(20000));
  QCOMPARE(panel.ResultList().Entries().HitCount(), 3);
}

void TkvPDFSearchPanelTest::searchListsEveryHit_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<bool>("wholeWords");
  // One hit per entry: "page:position:line text".
  QTest::addColumn<QStringList>("hits");
  QTest::addColumn<QString>("searched");
  QTest::newRow("twice on one line, and once more")
      << "the" << false << false
      << QStringList{"1:1:the cat and the dog", "1:13:the cat and the dog", "3:1:The end"} << "the";
  QTest::newRow("blanks around the query are dropped")
      << "  the " << false << false
      << QStringList{"1:1:the cat and the dog", "1:13:the cat and the dog", "3:1:The end"} << "the";
  QTest::newRow("case-sensitive") << "The" << true << false << QStringList{"3:1:The end"} << "The";
  QTest::newRow("whole words") << "cat" << false << true << QStringList{"1:5:the cat and the dog"}
                               << "cat";
  QTest::newRow("part of a word, whole words only")
      << "ca" << false << true << QStringList{} << "ca";
  QTest::newRow("nowhere") << "zebra" << false << false << QStringList{} << "zebra";
}

void TkvPDFSearchPanelTest::searchListsEveryHit() {
  QFETCH(QString, query);
  QFETCH(bool, caseSensitive);
  QFETCH(bool, wholeWords);
  QFETCH(QStringList, hits);
  QFETCH(QString, searched);
  PanelWithDocument fixture(ThreeLines());
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, query, caseSensitive, wholeWords));

  const TkvSearchListModel& entries = panel.ResultList().Entries();
  QStringList listed;
  for (int row = 0; row < entries.Count(); ++row) {
    const TkvSearchElement* hit = entries.Hit(row);
    QVERIFY(hit);
    // The entry shows the text of the hit's line and holds its own copy of the hit.
    QCOMPARE(entries.EntryText(row), QString::fromStdU16String(hit->LineText));
    QVERIFY(hit->Rect.Right > hit->Rect.Left && hit->Rect.Bottom > hit->Rect.Top);
    listed << QStringLiteral("%1:%2:%3")
                  .arg(hit->PageNo)
                  .arg(hit->Position)
                  .arg(entries.EntryText(row));
  }
  QCOMPARE(listed, hits);
  // The count shown is the number of entries.
  QCOMPARE(CountText(panel), QString::number(entries.Count()));
  QCOMPARE(StateText(panel), QStringLiteral("Finished searching for:"));
  QCOMPARE(panel.ResultFace().SearchedText().text(), searched);
  QVERIFY(panel.QueryFace().isHidden());
  QVERIFY(!panel.ResultFace().isHidden());
  QVERIFY(panel.ResultFace().StopButton().isHidden());
  QVERIFY(!panel.Searching());
}

void TkvPDFSearchPanelTest::searchWithoutALoadedDocumentOnlyEmptiesTheList() {
  PanelWithDocument fixture(ThreeLines());
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 3);
  fixture.Document().Reset();
  panel.Search();
  QCOMPARE(panel.ResultList().Count(), 0);
  QVERIFY(!panel.Searching());
  // The faces stay as they were.
  QVERIFY(!panel.ResultFace().isHidden());
  QVERIFY(panel.QueryFace().isHidden());

  TkvPDFSearchPanel unbound;
  unbound.QueryFace().Edit().setText(QStringLiteral("the"));
  unbound.Search();
  QVERIFY(!unbound.Searching());
  QCOMPARE(unbound.ResultList().Count(), 0);
  QVERIFY(!unbound.QueryFace().isHidden());
}

void TkvPDFSearchPanelTest::newSearchResetsTheFaces() {
  PanelWithDocument fixture(ThreeLines());
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  QVERIFY(panel.ResultList().Count() > 0);
  panel.ResultFace().NewSearchButton().click();
  QVERIFY(!panel.QueryFace().isHidden());
  QVERIFY(panel.ResultFace().isHidden());
  QCOMPARE(panel.ResultList().Count(), 0);
  // The query stays for the next search.
  QCOMPARE(panel.QueryFace().Edit().text(), QStringLiteral("the"));
  QVERIFY(panel.QueryFace().SearchButton().isEnabled());
}

void TkvPDFSearchPanelTest::aPageThatFailsIsNotedAndSkipped() {
  // Page 2's own media box is no rectangle: the page cannot be laid out for its text.
  PanelWithDocument fixture(Pages({{Text(72, 700, "the first page"), ""},
                                   {Text(72, 700, "the bad page"), "/MediaBox /Bad"},
                                   {Text(72, 700, "the third page"), ""}}));
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  const TkvSearchListModel& entries = panel.ResultList().Entries();
  QCOMPARE(entries.Count(), 3);
  QCOMPARE(entries.Hit(0)->PageNo, 1);
  QVERIFY(!entries.Hit(1));
  QCOMPARE(entries.EntryText(1), QStringLiteral("Page 2 not searched: Bad Page object"));
  QCOMPARE(entries.flags(entries.index(1)) & Qt::ItemIsSelectable, Qt::NoItemFlags);
  QCOMPARE(entries.Hit(2)->PageNo, 3);
  // The count is of hits; the search ended normally.
  QCOMPARE(CountText(panel), QStringLiteral("2"));
  QCOMPARE(StateText(panel), QStringLiteral("Finished searching for:"));
}

void TkvPDFSearchPanelTest::pagesTheTreeOnlyClaimsGetOneNote() {
  PanelWithDocument fixture(Pages({{Text(72, 700, "the only page"), ""}}, "2147483647"));
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("the")));
  const TkvSearchListModel& entries = panel.ResultList().Entries();
  QCOMPARE(entries.Count(), 2);
  QCOMPARE(entries.Hit(0)->PageNo, 1);
  QCOMPARE(entries.EntryText(1),
           QStringLiteral("Pages 2 to 2147483647 not searched: the page is not in the document"));
  QCOMPARE(CountText(panel), QStringLiteral("1"));
}

void TkvPDFSearchPanelTest::stopKeepsTheHitsSoFar_data() {
  QTest::addColumn<bool>("byKey");
  QTest::newRow("Stop button") << false;
  QTest::newRow("Esc") << true;
}

void TkvPDFSearchPanelTest::stopKeepsTheHitsSoFar() {
  QFETCH(bool, byKey);
  PanelWithDocument fixture(SearchPanelDocuments::ThePages(kLongSearchPages));
  TkvPDFSearchPanel& panel = fixture.Panel();
  panel.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&panel));
  QSignalSpy ended(&panel, &TkvPDFSearchPanel::OnSearchEnd);
  // Stopped as soon as the first page's hit is listed.
  QMetaObject::Connection stopAtFirst =
      connect(&panel.ResultList().Entries(), &QAbstractItemModel::rowsInserted, &panel, [&] {
        QObject::disconnect(stopAtFirst);
        if (byKey) {
          QTest::keyClick(&panel, Qt::Key_Escape);
        } else {
          panel.ResultFace().StopButton().click();
        }
      });
  StartSearch(panel, QStringLiteral("the"));
  QVERIFY(panel.Searching());
  QVERIFY(!panel.ResultFace().StopButton().isHidden());
  QCOMPARE(StateText(panel), QStringLiteral("Searching for:"));
  QVERIFY(ended.wait(60000));
  QVERIFY(!panel.Searching());
  Idle(200);
  // Pages the worker had searched before it saw the stop are not listed.
  QCOMPARE(panel.ResultList().Count(), 1);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(CountText(panel), QStringLiteral("1"));
  QCOMPARE(StateText(panel), QStringLiteral("Stopped searching for:"));
  QVERIFY(panel.ResultFace().StopButton().isHidden());
}

void TkvPDFSearchPanelTest::documentGoingAwayWhileSearchingResetsThePanel() {
  PanelWithDocument fixture(SearchPanelDocuments::ThePages(kLongSearchPages));
  TkvPDFSearchPanel& panel = fixture.Panel();
  StartSearch(panel, QStringLiteral("the"));
  QTRY_VERIFY(panel.ResultList().Count() > 0);
  fixture.DestroyDocument();
  QVERIFY(!panel.Searching());
  QVERIFY(!panel.PDFDocument());
  QVERIFY(!panel.QueryFace().isHidden());
  QVERIFY(!panel.QueryFace().SearchButton().isEnabled());
  Idle(200);
  QCOMPARE(panel.ResultList().Count(), 0);
}

void TkvPDFSearchPanelTest::panelGoingAwayMidSearch() {
  PanelWithDocument fixture(SearchPanelDocuments::ThePages(kLongSearchPages));
  {
    TkvPDFSearchPanel panel;
    panel.SetPDFDocument(&fixture.Document());
    StartSearch(panel, QStringLiteral("the"));
    QVERIFY(panel.Searching());
  }
  // The document no longer knows the panel that went, and searches for the one that stays.
  QVERIFY(SearchFor(fixture.Panel(), QStringLiteral("the")));
  QCOMPARE(fixture.Panel().ResultList().Count(), kLongSearchPages);
  fixture.DestroyDocument();
  QVERIFY(!fixture.Panel().PDFDocument());
}

void TkvPDFSearchPanelTest::aSearchLooksForItsStopBeforeEachPage_data() {
  QTest::addColumn<int>("stopAtQuestion");
  QTest::addColumn<int>("pages");
  // Asked before the document is opened, then before each of the 5 pages.
  QTest::newRow("before opening") << 1 << 0;
  QTest::newRow("before page 1") << 2 << 0;
  QTest::newRow("before page 3") << 4 << 2;
  QTest::newRow("never") << 100 << 5;
}

void TkvPDFSearchPanelTest::aSearchLooksForItsStopBeforeEachPage() {
  QFETCH(int, stopAtQuestion);
  QFETCH(int, pages);
  PanelWithDocument fixture(SearchPanelDocuments::ThePages(5));
  TkvTextSearchJob job(fixture.Document().Source(), u"the", 0);
  int questions = 0;
  std::vector<int> searched;
  job.Run([&] { return ++questions >= stopAtQuestion; },
          [&](TkvSearchPageResult&& page) { searched.push_back(page.PageNo); });
  QCOMPARE(static_cast<int>(searched.size()), pages);
  for (int i = 0; i < pages; ++i) QCOMPARE(searched[static_cast<size_t>(i)], i + 1);
}

void TkvPDFSearchPanelTest::entriesShowTheirPageNumber() {
  PanelWithDocument fixture(Pages({{Text(72, 700, "nothing"), ""},
                                   {Text(72, 700, "nothing"), ""},
                                   {Text(72, 700, "a hit"), ""}}));
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("hit")));
  TkvSearchList& list = panel.ResultList();
  QCOMPARE(list.Count(), 1);
  QCOMPARE(list.Entries().index(0).data(TkvSearchListModel::kPageRole).toInt(), 3);
  // Drawn: the page number's column before the text is not bare.
  const QRect entry = list.visualRect(list.Entries().index(0));
  const QImage picture = list.viewport()->grab(entry).toImage();
  const QRgb bare = picture.pixel(picture.width() - 1, 0);
  const int column = list.fontMetrics().horizontalAdvance(QStringLiteral("000"));
  int ink = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < column; ++x) ink += picture.pixel(x, y) != bare ? 1 : 0;
  }
  QVERIFY(ink > 0);
}

void TkvPDFSearchPanelTest::entriesShowTheTextAroundTheirHit_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("shown");
  QTest::newRow("near the start: the whole line") << "a needle here"
                                                  << "a needle here";
  QTest::newRow("far in: from a little before it")
      << "one two three four five six seven eight nine ten needle here"
      << QStringLiteral("\u2026even eight nine ten needle here");
}

void TkvPDFSearchPanelTest::entriesShowTheTextAroundTheirHit() {
  QFETCH(QString, line);
  QFETCH(QString, shown);
  PanelWithDocument fixture(Pages({{Text(20, 700, line.toStdString(), 8), ""}}));
  TkvPDFSearchPanel& panel = fixture.Panel();
  QVERIFY(SearchFor(panel, QStringLiteral("needle")));
  const TkvSearchListModel& entries = panel.ResultList().Entries();
  QCOMPARE(entries.Count(), 1);
  QCOMPARE(entries.index(0).data(Qt::DisplayRole).toString(), shown);
  // The entry's text and its tooltip are the whole line.
  QCOMPARE(entries.EntryText(0), line);
  QCOMPARE(entries.index(0).data(Qt::ToolTipRole).toString(), line);
}
