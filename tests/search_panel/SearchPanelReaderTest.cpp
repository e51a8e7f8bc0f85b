#include "SearchPanelReaderTest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Main.h"
#include "SearchPanelDocuments.h"
#include "SearchPanelHarness.h"
#include "kvPDFViewer.h"
#include "kvSearchDisplay.h"
#include "kvSearchList.h"

namespace {

// The reader's window on screen, and files written for it.
class Reader {
 public:
  Reader() : FWindow({QStringLiteral("orvex-reader")}) {
    FWindow.ShowMessage = [](const QString&) {};
    FWindow.show();
    if (!QTest::qWaitForWindowExposed(&FWindow)) qWarning("the window was not exposed");
    FWindow.activateWindow();
    if (!QTest::qWaitForWindowActive(&FWindow)) qWarning("the window is not active");
  }

  bool Open(const QString& name, const std::string& pdf) {
    QFile file(FDir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(pdf.data(), static_cast<qint64>(pdf.size()));
    file.close();
    const bool loaded = FWindow.OpenSingleFile(file.fileName());
    QCoreApplication::processEvents();
    return loaded;
  }
  // Ctrl+F, the query typed, Enter; waits until the search has ended.
  bool Search(const QString& query) {
    QSignalSpy ended(&Panel(), &TkvPDFSearchPanel::OnSearchEnd);
    QTest::keySequence(&FWindow, QKeySequence::Find);
    if (QApplication::focusWidget() != &Panel().QueryFace().Edit()) return false;
    Panel().QueryFace().Edit().clear();
    QTest::keyClicks(QApplication::focusWidget(), query);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return ended.wait(20000);
  }

  TfrmPDFReader& Window() { return FWindow; }
  TkvPDFSearchPanel& Panel() {
    return *FWindow.findChild<TkvPDFSearchPanel*>(QStringLiteral("kvPDFSearchPanel1"));
  }

 private:
  QTemporaryDir FDir;
  TfrmPDFReader FWindow;
};

}  // namespace

void TkvSearchPanelReaderTest::ctrlFShowsThePanelAndFocusesTheQuery() {
  Reader reader;
  QVERIFY(reader.Open(QStringLiteral("three.pdf"), SearchPanelDocuments::ThePages(3)));
  TkvPDFSearchPanel& panel = reader.Panel();
  QVERIFY(panel.isHidden());
  for (int press = 0; press < 2; ++press) {
    // A second Ctrl+F keeps the panel shown.
    QTest::keySequence(&reader.Window(), QKeySequence::Find);
    QVERIFY(panel.isVisible());
    QCOMPARE(QApplication::focusWidget(), &panel.QueryFace().Edit());
  }
  QCOMPARE(panel.width(), TfrmPDFReader::kSearchPanelWidth);
  QCOMPARE(panel.Version(), QStringLiteral("2.5"));
  // From the results, Ctrl+F goes back to the query.
  QVERIFY(reader.Search(QStringLiteral("line")));
  QVERIFY(panel.QueryFace().isHidden());
  QTest::keySequence(&reader.Window(), QKeySequence::Find);
  QVERIFY(!panel.QueryFace().isHidden());
  QCOMPARE(panel.QueryFace().Edit().selectedText(), QStringLiteral("line"));
}

void TkvSearchPanelReaderTest::boundToTheViewerOfEachOpening() {
  Reader reader;
  QVERIFY(reader.Open(QStringLiteral("three.pdf"), SearchPanelDocuments::ThePages(3)));
  TkvPDFSearchPanel& panel = reader.Panel();
  QCOMPARE(panel.PDFViewer(), reader.Window().Viewer());
  QVERIFY(reader.Search(QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 3);

  QVERIFY(reader.Open(QStringLiteral("five.pdf"), SearchPanelDocuments::ThePages(5)));
  QCOMPARE(panel.PDFViewer(), reader.Window().Viewer());
  QVERIFY(panel.isHidden());
  QCOMPARE(panel.ResultList().Count(), 0);
  QVERIFY(reader.Search(QStringLiteral("the")));
  QCOMPARE(panel.ResultList().Count(), 5);
}

void TkvSearchPanelReaderTest::aChosenHitMovesTheReader() {
  Reader reader;
  QVERIFY(reader.Open(QStringLiteral("needle.pdf"), SearchPanelDocuments::NeedleIn(20, 15)));
  QVERIFY(reader.Search(QStringLiteral("needle")));
  TkvPDFSearchPanel& panel = reader.Panel();
  QCOMPARE(panel.ResultList().Count(), 1);
  ClickEntry(panel, 0);
  QCOMPARE(reader.Window().Viewer()->CurrentPageIndex(), 15);
  QCOMPARE(reader.Window().findChild<QLabel*>(QStringLiteral("SbPageNoPanel"))->text(),
           QStringLiteral("Page 15 of 20"));
}
