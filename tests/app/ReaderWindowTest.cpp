/*
 * Drives the real main window through its buttons, edits, keys, drops and print jobs, and checks
 * the page, zoom, title and messages that result. Each test builds its own ReaderWindow, so data
 * rows share no window state. ReaderDocuments supplies the PDFs, and a scripted prompt and a
 * message list stand in for the dialogs that would otherwise block a run. QTest calls a function
 * ending in _data first and then runs the test of the same name once per row, fetching the columns
 * by name. Show() comes before Open(), and Viewer() may be used once a document has been opened,
 * since the window has no viewer before that.
 */
#include "ReaderWindowTest.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>

#include "Main.h"
#include "ReaderDocuments.h"
#include "ScriptedPrompt.h"
#include "kvPDFDoc.h"
#include "kvPDFPrinter.h"
#include "kvPDFViewer.h"
#include "kvPageManager.h"
#include "kvPasswordDialogue.h"
#include "kvSettingsDlg.h"

// The macro specialises a Qt template, so it has to stand at global scope and cannot move into the
// unnamed namespace below.
Q_DECLARE_METATYPE(TkvRotationAngle)

namespace {

// A main window on screen with a scripted password prompt; the messages it would show in
// message boxes are collected instead.
class ReaderWindow {
 public:
  // The default argument list holds just the program name, so the window finds no file to open at
  // its first show. The answers are handed to the prompt, which has to exist before the window is
  // told about it.
  explicit ReaderWindow(QStringList arguments = {QStringLiteral("orvex-reader")},
                        QStringList answers = {})
      : FPrompt(std::move(answers)), FWindow(arguments) {
    // The hook captures this, so a ReaderWindow must stay where it was built; the tests keep it as
    // a local and pass it by reference.
    FWindow.ShowMessage = [this](const QString& text) { Messages << text; };
    FWindow.SetPasswordPrompt(&FPrompt);
  }

  // Shows the window and lets its first show run.
  bool Show() {
    FWindow.show();
    if (!QTest::qWaitForWindowExposed(&FWindow)) return false;
    FWindow.activateWindow();
    // Delivers the posted first-show event now, without waiting for the event loop to reach it.
    // The work of the first show, such as opening the file named on the command line, is therefore
    // done when Show() returns.
    QCoreApplication::sendPostedEvents(&FWindow, TfrmPDFReader::WM_FIRST_SHOW);
    // The window starts to take drops during its first show, so this tells the caller that the
    // first show has really run.
    return FWindow.acceptDrops();
  }
  bool Open(const QString& file) {
    // The result is kept before events run, so the caller gets the outcome of the load itself and
    // finds the layout settled.
    const bool loaded = FWindow.OpenSingleFile(file);
    // The fit that follows once the scroll bars are in place.
    QCoreApplication::processEvents();
    return loaded;
  }

  TfrmPDFReader& Window() { return FWindow; }
  // Dereferences without a check: before the first opening the pointer is null, and tests that
  // expect this ask Window().Viewer() instead.
  TkvPDFViewer& Viewer() { return *FWindow.Viewer(); }
  // The default suits the toolbar. With QWidget the lookup matches any kind of control, which
  // tests use when their rows mix buttons and edits.
  template <typename T = QToolButton>
  T& Control(const char* name) {
    T* control = FWindow.findChild<T*>(QString::fromLatin1(name));
    // A reference is returned, so there is no way to report a missing control to the caller.
    // QVERIFY is no help either, as it returns without a value; a wrong name therefore ends the
    // whole run and prints the name.
    if (!control) qFatal("no control %s", name);
    return *control;
  }
  QString StatusPage() { return Control<QLabel>("SbPageNoPanel").text(); }
  QString StatusMessage() { return Control<QLabel>("SbMessage").text(); }
  // Counts how often the window asked for a password, which shows both a missing and a surplus
  // prompt.
  int Prompts() const { return FPrompt.Asked(); }

  QStringList Messages;

 private:
  // Members are destroyed in reverse order. The window holds a pointer to the prompt and its hook
  // writes to Messages, so both are declared ahead of it and outlive it.
  ScriptedPrompt FPrompt;
  TfrmPDFReader FWindow;
};

// Zooms as the viewer keeps them: two decimals.
double Rounded(double zoom) {
  // For example 66.6667 becomes 6666.67, rounds to 6667 and gives 66.67. The exact fit zooms from
  // GetStdZoom need this before they can be compared with Zoom().
  return std::round(zoom * 100) / 100;
}

// Searches the executable path; the password test skips its rows when the tool is absent.
bool HaveQpdf() {
  return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
}

void Drop(QWidget& target, const QStringList& files) {
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  // The events refer to this object by pointer. A local is enough because sendEvent delivers each
  // event before it returns.
  QMimeData data;
  data.setUrls(urls);
  // As a drag arrives: it enters first, which makes the window the drop's target.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
}

// Calls act with the print preview dialog once it is up: its pages are recorded on a worker
// first, while events go on.
void WhenPreviewShows(std::function<void(QPrintPreviewDialog&)> act) {
  // Must be started before the action that opens the dialog: that action does not return while the
  // modal dialog is up, but the timer goes on firing in the dialog's own event loop.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    // No preview yet, or another modal window is in front: look again at the next tick.
    if (!dialog) return;
    // Stopped before act runs, so act is called once even if it lets further events through. The
    // deletion is deferred because the timer is still emitting the signal that runs this lambda,
    // and the lambda belongs to the timer's connection.
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start();
}

}  // namespace

void TfrmPDFReaderTest::createdWithItsControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("hint");
  // The state with no document open: opening a file, About and Exit are available, and the buttons
  // that need a document are off.
  QTest::addColumn<bool>("enabled");
  QTest::newRow("BtnOpenfile") << "BtnOpenfile"
                               << "Open" << true;
  QTest::newRow("BtnSaveFile") << "BtnSaveFile"
                               << "Save a copy" << false;
  QTest::newRow("BtnPrint") << "BtnPrint"
                            << "Print" << false;
  QTest::newRow("BtnActualSize") << "BtnActualSize"
                                 << "Actual size" << false;
  QTest::newRow("btnFitWidth") << "btnFitWidth"
                               << "Fit Width" << false;
  QTest::newRow("BtnFitPage") << "BtnFitPage"
                              << "Fit page" << false;
  QTest::newRow("BtnFirstPage") << "BtnFirstPage"
                                << "First page" << false;
  QTest::newRow("BtnPriorPage") << "BtnPriorPage"
                                << "Prior page" << false;
  QTest::newRow("BtnNextPage") << "BtnNextPage"
                               << "Next page" << false;
  QTest::newRow("BtnLastPage") << "BtnLastPage"
                               << "Last page" << false;
  // The zoom buttons' names are the other way round from their hints.
  QTest::newRow("BtnZoomIn") << "BtnZoomIn"
                             << "Zoom Out" << false;
  QTest::newRow("BtnZoomOut") << "BtnZoomOut"
                              << "Zoom In" << false;
  QTest::newRow("BtnClkRotate") << "BtnClkRotate"
                                << "Rotate Clockwise" << false;
  QTest::newRow("BtnResetRotate") << "BtnResetRotate"
                                  << "Reset Rotation" << false;
  QTest::newRow("SearchButton") << "SearchButton"
                                << "Search Text" << false;
  QTest::newRow("SpeedButton2") << "SpeedButton2"
                                << "About" << true;
  QTest::newRow("SpeedButton1") << "SpeedButton1"
                                << "Exit" << true;
}

void TfrmPDFReaderTest::createdWithItsControls() {
  QFETCH(QString, name);
  QFETCH(QString, hint);
  QFETCH(bool, enabled);
  ReaderWindow reader;
  // The temporary byte array lives until the end of the full expression, so the pointer stays
  // valid throughout the lookup. Splitting this into two statements would leave it dangling.
  QToolButton& button = reader.Control(name.toLatin1().constData());
  QCOMPARE(button.toolTip(), hint);
  QCOMPARE(button.isEnabled(), enabled);
  // The search button carries a caption next to its icon and is wider; the other buttons are 32
  // pixel squares.
  QCOMPARE(button.size(), name == "SearchButton" ? QSize(70, 32) : QSize(32, 32));
  QVERIFY(!button.icon().isNull());
  // The window as a whole, once.
  if (name != "BtnOpenfile") return;
  QCOMPARE(reader.Window().windowTitle(), TfrmPDFReader::kCaption);
  QVERIFY(reader.Control("BtnActualSize").isChecked());
  QCOMPARE(reader.Control<QLabel>("Label1").text(), QStringLiteral("Go To Page"));
  QCOMPARE(reader.Control<QLabel>("Label2").text(), QStringLiteral(" of   "));
  QVERIFY(!reader.Control<QLineEdit>("EdtGotoPage").isEnabled());
  QVERIFY(!reader.Control<QLineEdit>("edZoom").isEnabled());
  QCOMPARE(reader.Control("SearchButton").text(), QStringLiteral("Search"));
  QCOMPARE(reader.Control<QWidget>("Panel1").height(), 36);
  QCOMPARE(reader.Control<QWidget>("SpeedButton1").parentWidget()->objectName(),
           QStringLiteral("Panel2"));
  // Creating the window creates no viewer; the first opening does that.
  QVERIFY(reader.Window().Viewer() == nullptr);
  // isVisible() is true only when the parents are on screen too, so the window must be shown
  // before the panel is checked. The panel is visible while nothing is open and is hidden after an
  // opening.
  QVERIFY(reader.Show());
  QVERIFY(reader.Control<QWidget>("kvPDFSearchPanel1").isVisible());
  QCOMPARE(reader.Control<QWidget>("kvPDFSearchPanel1").width(), TfrmPDFReader::kSearchPanelWidth);
}

void TfrmPDFReaderTest::enabledStatesAfterOpening_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("onFirstPage");
  QTest::addColumn<bool>("onLastPage");
  // Controls that do not depend on the current page: they are on at the first page and still on at
  // the last.
  const char* always[] = {"BtnOpenfile",  "BtnSaveFile",    "BtnPrint",     "BtnActualSize",
                          "btnFitWidth",  "BtnFitPage",     "BtnZoomIn",    "BtnZoomOut",
                          "BtnClkRotate", "BtnResetRotate", "SearchButton", "SpeedButton1",
                          "SpeedButton2", "EdtGotoPage",    "edZoom"};
  for (const char* name : always) QTest::newRow(name) << name << true << true;
  // The page buttons switch off in the direction that has run out. With three pages, First and
  // Prior are off at page 1, Next and Last at page 3.
  QTest::newRow("BtnFirstPage") << "BtnFirstPage" << false << true;
  QTest::newRow("BtnPriorPage") << "BtnPriorPage" << false << true;
  QTest::newRow("BtnNextPage") << "BtnNextPage" << true << false;
  QTest::newRow("BtnLastPage") << "BtnLastPage" << true << false;
}

void TfrmPDFReaderTest::enabledStatesAfterOpening() {
  QFETCH(QString, name);
  QFETCH(bool, onFirstPage);
  QFETCH(bool, onLastPage);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("three.pdf", 3, "Three Pages")));
  // The rows name line edits as well as tool buttons, so the lookup uses their common base class.
  QWidget& control = reader.Control<QWidget>(name.toLatin1().constData());
  QCOMPARE(control.isEnabled(), onFirstPage);
  reader.Control("BtnLastPage").click();
  // Page indexes count from 1, so the last of three pages is 3.
  QCOMPARE(reader.Viewer().CurrentPageIndex(), 3);
  QCOMPARE(control.isEnabled(), onLastPage);
  // What follows concerns the whole window and does not depend on the row, so one row is enough to
  // check it.
  if (name != "BtnOpenfile") return;
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 3 of 3"));
  QCOMPARE(reader.Control<QLineEdit>("EdtGotoPage").text(), QStringLiteral("3"));
  QCOMPARE(reader.Control<QLabel>("Label2").text(), QStringLiteral(" of 3"));
  // The caption is followed by the title given to the document, not by its file name.
  QCOMPARE(reader.Window().windowTitle(), TfrmPDFReader::kCaption + " - Three Pages");
  QVERIFY(!reader.Control<QWidget>("kvPDFSearchPanel1").isVisible());
  // Opened at fit width, which its button shows.
  QVERIFY(reader.Control("btnFitWidth").isChecked());
  QCOMPARE(reader.Viewer().Zoom(),
           Rounded(reader.Viewer().GetStdZoom(TkvStdZoomType::sztFitWidth)));
  QVERIFY(reader.StatusMessage().isEmpty());
}

void TfrmPDFReaderTest::zoomFromTheEdit_data() {
  QTest::addColumn<QString>("typed");
  // The buttons are clicked in turn, and zooms holds the value expected after each click, so both
  // lists must have the same length and at least one entry. BtnZoomOut enlarges here and BtnZoomIn
  // reduces.
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QList<double>>("zooms");
  // The buttons go to the next step and do not add a fixed amount: from 110 a step up gives 125,
  // not 135, and the next one 150. A step down from 110 gives 100, then 75.
  QTest::newRow("larger from 110")
      << "110" << QStringList{"BtnZoomOut", "BtnZoomOut"} << QList<double>{125, 150};
  QTest::newRow("smaller from 110")
      << "110" << QStringList{"BtnZoomIn", "BtnZoomIn"} << QList<double>{100, 75};
  // Below 25 the next step is 0.25, and the row after this one takes the same step back up.
  QTest::newRow("smaller from 25") << "25" << QStringList{"BtnZoomIn"} << QList<double>{0.25};
  QTest::newRow("larger from 0.25") << ".25" << QStringList{"BtnZoomOut"} << QList<double>{25};
  // On a small page nothing caps the zoom below the largest there is.
  QTest::newRow("larger from 3190")
      << "3190" << QStringList{"BtnZoomOut"} << QList<double>{TkvPageManager::kMaxZoom};
  QTest::newRow("smaller from 3200")
      << "3200" << QStringList{"BtnZoomIn", "BtnZoomIn"} << QList<double>{3175, 3150};
}

void TfrmPDFReaderTest::zoomFromTheEdit() {
  QFETCH(QString, typed);
  QFETCH(QStringList, buttons);
  QFETCH(QList<double>, zooms);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("small.pdf", 1, "", "[0 0 144 144]")));
  QLineEdit& edit = reader.Control<QLineEdit>("edZoom");
  // With the old text selected the first key replaces it; otherwise the digits would be added to
  // the zoom already shown.
  edit.selectAll();
  // The keys arrive one at a time, so 110 passes through 1 and 11 on the way. The zoom is compared
  // after the last key.
  QTest::keyClicks(&edit, typed);
  // Typing sets the zoom at once.
  QCOMPARE(reader.Viewer().Zoom(), typed.toDouble());
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    QToolButton& button = reader.Control(buttons[i].toLatin1().constData());
    // click() does nothing on a disabled button, so a button that was wrongly off is reported here
    // and not as a wrong zoom.
    QVERIFY(button.isEnabled());
    button.click();
    QCOMPARE(reader.Viewer().Zoom(), zooms[i]);
    // The edit must follow a zoom set by the buttons. It is compared as a number, which leaves its
    // exact formatting open.
    QCOMPARE(edit.text().toDouble(), zooms[i]);
  }
  // At either end of the range the button that cannot go further is off.
  const double last = zooms.back();
  // After "larger from 3190" the zoom is the largest there is, so the enlarging button must be off
  // and the other on. After "larger from 110" it is 150, well inside the range, and both must be
  // on.
  QCOMPARE(reader.Control("BtnZoomIn").isEnabled(), last > TkvPageManager::kMinZoom);
  QCOMPARE(reader.Control("BtnZoomOut").isEnabled(), last < TkvPageManager::kMaxZoom);
  QVERIFY(reader.Messages.isEmpty());
}

void TfrmPDFReaderTest::zoomEditIgnoresTextThatIsNoNumber_data() {
  QTest::addColumn<QString>("typed");
  // What the edit holds after the keys: characters that cannot be part of a number do not get in,
  // while a single dot does, although it is no number yet.
  QTest::addColumn<QString>("accepted");
  QTest::newRow("dot alone") << "."
                             << ".";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("letters are refused") << "abc"
                                       << "";
  QTest::newRow("second dot refused") << ".."
                                      << ".";
}

void TfrmPDFReaderTest::zoomEditIgnoresTextThatIsNoNumber() {
  QFETCH(QString, typed);
  QFETCH(QString, accepted);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("one.pdf", 1)));
  const double before = reader.Viewer().Zoom();
  QLineEdit& edit = reader.Control<QLineEdit>("edZoom");
  edit.setFocus();
  edit.selectAll();
  // Empties the edit before typing. A refused letter would not replace the selected text, and the
  // old zoom would still stand there.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClicks(&edit, typed);
  QCOMPARE(edit.text(), accepted);
  // Incomplete text must not be taken as a zoom of zero or anything else; the view keeps the zoom
  // it was opened with.
  QCOMPARE(reader.Viewer().Zoom(), before);
  // Leaving the edit shows the zoom again.
  QTest::keyClick(&edit, Qt::Key_Return);
  QCOMPARE(reader.Viewer().Zoom(), before);
  QCOMPARE(edit.text().toDouble(), before);
  QVERIFY(reader.Messages.isEmpty());
}

void TfrmPDFReaderTest::goToPageHalfASecondAfterTheFirstKey() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("twenty.pdf", 20)));
  QLineEdit& edit = reader.Control<QLineEdit>("EdtGotoPage");
  edit.selectAll();
  // Both digits are sent without a pause, so the edit already holds 12 when the delay ends. A jump
  // to page 1 after the first digit would fail the check below.
  QTest::keyClicks(&edit, QStringLiteral("12"));
  // Nothing moves before the delay.
  QCOMPARE(reader.Viewer().CurrentPageIndex(), 1);
  // Polls and goes on as soon as the page is reached; the three seconds only bound the wait on a
  // slow machine.
  QTRY_COMPARE_WITH_TIMEOUT(reader.Viewer().CurrentPageIndex(), 12, 3000);
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 12 of 20"));
  QCOMPARE(edit.text(), QStringLiteral("12"));
  // The second digit after the delay: first page 1, then 15.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_1);
  // The view stands at page 12, so reaching page 1 proves that the delay has run out on the single
  // digit.
  QTRY_COMPARE_WITH_TIMEOUT(reader.Viewer().CurrentPageIndex(), 1, 3000);
  // Puts the cursor behind the 1 and drops any selection, so that the 5 makes 15 and not 51 or 5.
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_5);
  QTRY_COMPARE_WITH_TIMEOUT(reader.Viewer().CurrentPageIndex(), 15, 3000);
  // Beyond the last page: the last page.
  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("999"));
  QTRY_COMPARE_WITH_TIMEOUT(reader.StatusPage(), QStringLiteral("Page 20 of 20"), 3000);
  QVERIFY(reader.Messages.isEmpty());
}

void TfrmPDFReaderTest::rotateFourTimesBackToTheFirstGlyph() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("one.pdf", 1)));
  QToolButton& rotate = reader.Control("BtnClkRotate");
  const auto& glyphs = reader.Window().RotateGlyphs();
  // QIcon has no equality operator. Copies of one icon share a cache key, so equal keys mean that
  // the button shows this very glyph.
  QCOMPARE(rotate.icon().cacheKey(), glyphs[0].cacheKey());
  using R = TkvRotationAngle;
  // Each click adds a quarter turn and moves on one glyph; the fourth wraps round to no rotation
  // and glyph 0.
  const std::pair<R, int> turns[] = {{R::raCW90, 1}, {R::raCW180, 2}, {R::raCW270, 3}, {R::ra0, 0}};
  for (const auto& [angle, glyph] : turns) {
    rotate.click();
    QCOMPARE(reader.Viewer().RotationAngle(), angle);
    QCOMPARE(rotate.icon().cacheKey(), glyphs[glyph].cacheKey());
    // A fit width chosen before still holds for the turned pages.
    QCOMPARE(reader.Viewer().Zoom(),
             Rounded(reader.Viewer().GetStdZoom(TkvStdZoomType::sztFitWidth)));
  }
  // Two turns leave the pages at 180 degrees, so the reset has to undo more than a single step.
  rotate.click();
  rotate.click();
  reader.Control("BtnResetRotate").click();
  QCOMPARE(reader.Viewer().RotationAngle(), R::ra0);
  QCOMPARE(rotate.icon().cacheKey(), glyphs[0].cacheKey());
}

void TfrmPDFReaderTest::passwordDialogue_data() {
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QStringList>("messages");
  const QString right = QStringLiteral("user-pw"), wrong = QStringLiteral("nope");
  // A wrong password allows three tries. The first two failures ask for another try and the third
  // gives up, so three wrong answers produce again, again, giveUp. Cancelling ends the tries and
  // adds no message.
  const QString again = TkvPasswordDialogue::kTryAgain, giveUp = TkvPasswordDialogue::kGiveUp;
  QTest::newRow("right at once") << QStringList{right} << true << QStringList{};
  QTest::newRow("right at the second try")
      << QStringList{wrong, right} << true << QStringList{again};
  QTest::newRow("right at the third try")
      << QStringList{wrong, wrong, right} << true << QStringList{again, again};
  QTest::newRow("three wrong") << QStringList{wrong, wrong, wrong} << false
                               << QStringList{again, again, giveUp};
  QTest::newRow("cancelled") << QStringList{ScriptedPrompt::kCancel} << false << QStringList{};
  QTest::newRow("cancelled after a wrong one")
      << QStringList{wrong, ScriptedPrompt::kCancel} << false << QStringList{again};
}

void TfrmPDFReaderTest::passwordDialogue() {
  QFETCH(QStringList, answers);
  QFETCH(bool, loaded);
  QFETCH(QStringList, messages);
  if (!HaveQpdf()) QSKIP("qpdf, which encrypts the test file, is not installed");
  ReaderDocuments files;
  const QString encrypted = files.EncryptedPages("locked.pdf", 2, "user-pw");
  // An empty path means that the encrypted file could not be made; stopping here keeps that apart
  // from a failure of the reader.
  QVERIFY(!encrypted.isEmpty());
  ReaderWindow reader({QStringLiteral("orvex-reader")}, answers);
  QVERIFY(reader.Show());
  QCOMPARE(reader.Open(encrypted), loaded);
  QCOMPARE(reader.Messages, messages);
  // Every scripted answer must be used and no more: nothing is asked after the right password,
  // after a cancel or after the third wrong one.
  QCOMPARE(reader.Prompts(), static_cast<int>(answers.size()));
  // The window started with no viewer, and even a refused password leaves one behind. It shows
  // nothing, which is why the status then reads page 1 of 0.
  QVERIFY(reader.Window().Viewer() != nullptr);
  QCOMPARE(reader.Viewer().IsShowing(), loaded);
  QCOMPARE(reader.StatusPage(),
           loaded ? QStringLiteral("Page 1 of 2") : QStringLiteral("Page 1 of 0"));
  QCOMPARE(reader.Control("BtnNextPage").isEnabled(), loaded);
  QCOMPARE(reader.Control("BtnSaveFile").isEnabled(), loaded);
  QCOMPARE(reader.StatusMessage().isEmpty(), loaded);
}

void TfrmPDFReaderTest::droppingThreeFilesOpensTheLast() {
  ReaderDocuments files;
  const QStringList dropped = {files.Pages("a.pdf", 1, "First"), files.Pages("b.pdf", 2, "Second"),
                               files.Pages("c.pdf", 3, "Third")};
  ReaderWindow reader;
  // Before the first show the window takes no drops.
  Drop(reader.Window(), dropped);
  // Runs whatever the drop may have queued; without it a late opening would go unnoticed by the
  // next check.
  QCoreApplication::processEvents();
  QVERIFY(reader.Window().Viewer() == nullptr);
  QVERIFY(reader.Show());
  QStringList titles;
  // Each opening changes the title, so the collected titles record which files were opened and in
  // what order, not just which one was left at the end.
  QObject::connect(&reader.Window(), &QWidget::windowTitleChanged,
                   [&titles](const QString& title) { titles << title; });
  Drop(reader.Window(), dropped);
  // The files may open after the drop event has returned, so the count is polled.
  QTRY_COMPARE(titles.size(), 3);
  QCOMPARE(titles,
           QStringList({TfrmPDFReader::kCaption + " - First", TfrmPDFReader::kCaption + " - Second",
                        TfrmPDFReader::kCaption + " - Third"}));
  QCOMPARE(reader.Viewer().PageCount(), 3);
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 1 of 3"));
}

void TfrmPDFReaderTest::failedOpeningsKeepTheWindow_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing file") << "missing"
                                << "File Not Found";
  QTest::newRow("directory") << "directory"
                             << "File Not Found";
  QTest::newRow("empty file") << "empty"
                              << "";
  QTest::newRow("not a PDF") << "text"
                             << "";
  QTest::newRow("header only") << "header"
                               << "";
}

void TfrmPDFReaderTest::failedOpeningsKeepTheWindow() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  ReaderDocuments files;
  QString bad = files.Path(QStringLiteral("missing.pdf"));
  if (kind == "directory") bad = files.Path(QString());
  if (kind == "empty") bad = files.Raw(QStringLiteral("empty.pdf"), "");
  if (kind == "text") bad = files.Raw(QStringLiteral("notes.pdf"), "just some notes\n");
  // A valid header followed by an object that breaks off, so the file passes for a PDF at first
  // sight and fails when it is parsed.
  if (kind == "header") bad = files.Raw(QStringLiteral("cut.pdf"), "%PDF-1.7\n1 0 obj\n<<");
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("good.pdf", 4, "Good")));
  // Leaves page 1, so that a document reloaded after the failure would be noticed by its page
  // number.
  reader.Control("BtnNextPage").click();
  TkvPDFViewer* viewer = reader.Window().Viewer();
  const QString title = reader.Window().windowTitle();

  QVERIFY(!reader.Open(bad));
  // The same viewer object must survive: the bad file may not replace it first and restore a new
  // one afterwards.
  QCOMPARE(reader.Window().Viewer(), viewer);
  QVERIFY(reader.Viewer().IsShowing());
  QCOMPARE(reader.Viewer().PageCount(), 4);
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 2 of 4"));
  QCOMPARE(reader.Window().windowTitle(), title);
  QVERIFY(reader.Control("BtnSaveFile").isEnabled());
  // The reason is shown, not a message box.
  QVERIFY(reader.StatusMessage().startsWith(QStringLiteral("Cannot open ")));
  QVERIFY(reader.StatusMessage().contains(reason));
  // Checks that a reason follows the file name, whatever its wording. For cut.pdf the fixed text
  // has 14 characters and the name 7, so the message must be longer than 21.
  QVERIFY(reader.StatusMessage().size() >
          QStringLiteral("Cannot open : ").size() + QFileInfo(bad).fileName().size());
  QVERIFY(reader.Messages.isEmpty());
  // The next good opening clears it.
  QVERIFY(reader.Open(files.Pages("next.pdf", 1)));
  QVERIFY(reader.StatusMessage().isEmpty());
}

void TfrmPDFReaderTest::fitIsReappliedWhenTheViewChangesSize() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("two.pdf", 2)));
  // Worked out afresh at each call, because the fitting zoom depends on the size of the view at
  // that moment.
  auto fitWidth = [&reader] {
    return Rounded(reader.Viewer().GetStdZoom(TkvStdZoomType::sztFitWidth));
  };
  auto fitPage = [&reader] {
    return Rounded(reader.Viewer().GetStdZoom(TkvStdZoomType::sztFitPage));
  };

  reader.Control("BtnFitPage").click();
  QVERIFY(reader.Control("BtnFitPage").isChecked());
  const double page = reader.Viewer().Zoom();
  QCOMPARE(page, fitPage());
  reader.Window().resize(reader.Window().width(), reader.Window().height() - 100);
  // The resize reaches the viewer through events, so the smaller zoom is awaited before it is
  // compared with the exact fit.
  QTRY_VERIFY(reader.Viewer().Zoom() < page);
  QCOMPARE(reader.Viewer().Zoom(), fitPage());

  reader.Control("btnFitWidth").click();
  const double wide = reader.Viewer().Zoom();
  QCOMPARE(wide, fitWidth());
  // The search panel takes its place on the right: the page fits the narrower view.
  reader.Control("SearchButton").click();
  QVERIFY(reader.Control<QWidget>("kvPDFSearchPanel1").isVisible());
  // No events are run in between, so the view must be fitted again within the click itself.
  QVERIFY(reader.Viewer().Zoom() < wide);
  QCOMPARE(reader.Viewer().Zoom(), fitWidth());
  reader.Control("SearchButton").click();
  QVERIFY(!reader.Control<QWidget>("kvPDFSearchPanel1").isVisible());
  QCOMPARE(reader.Viewer().Zoom(), fitWidth());
  QVERIFY(reader.Control("btnFitWidth").isChecked());

  // A typed zoom is left alone.
  reader.Control("BtnActualSize").click();
  QCOMPARE(reader.Viewer().Zoom(), 100.0);
  reader.Window().resize(reader.Window().width() - 100, reader.Window().height());
  // Gives a refit the chance to happen; otherwise the unchanged zoom would prove nothing.
  QCoreApplication::processEvents();
  QCOMPARE(reader.Viewer().Zoom(), 100.0);
}

void TfrmPDFReaderTest::firstArgumentOpensAfterTheFirstShow_data() {
  QTest::addColumn<bool>("withArgument");
  QTest::newRow("a file") << true;
  QTest::newRow("no argument") << false;
}

void TfrmPDFReaderTest::firstArgumentOpensAfterTheFirstShow() {
  QFETCH(bool, withArgument);
  ReaderDocuments files;
  QStringList arguments{QStringLiteral("orvex-reader")};
  // The first entry is the program name, so the file to open comes second.
  if (withArgument) arguments << files.Pages("argument.pdf", 5);
  ReaderWindow reader(arguments);
  QVERIFY(reader.Window().Viewer() == nullptr);
  QVERIFY(reader.Show());
  // No waiting is needed: Show() has already delivered the first-show event that opens the file.
  QCOMPARE(reader.Window().Viewer() != nullptr, withArgument);
  if (withArgument) QCOMPARE(reader.Viewer().PageCount(), 5);
  // A second show opens nothing more.
  TkvPDFViewer* viewer = reader.Window().Viewer();
  reader.Window().hide();
  reader.Window().show();
  QCoreApplication::processEvents();
  // With a file, opening it again would bring a new viewer; without one, the pointer must still be
  // null.
  QCOMPARE(reader.Window().Viewer(), viewer);
}

void TfrmPDFReaderTest::keys_data() {
  QTest::addColumn<QKeySequence>("key");
  QTest::addColumn<int>("page");
  QTest::addColumn<double>("zoom");
  // From page 1 at 110 percent.
  QTest::newRow("Page Down") << QKeySequence(Qt::Key_PageDown) << 2 << 110.0;
  QTest::newRow("End") << QKeySequence(Qt::Key_End) << 6 << 110.0;
  QTest::newRow("Ctrl+0") << QKeySequence(Qt::CTRL | Qt::Key_0) << 1 << 100.0;
  // 110 lies between two steps, so one key press gives 100 downwards and 125 upwards.
  QTest::newRow("Ctrl+minus") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << 1 << 100.0;
  QTest::newRow("Ctrl+plus") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << 1 << 125.0;
  // On many keyboards plus is the shifted equals key, so the unshifted key has to enlarge as well.
  QTest::newRow("Ctrl+equals") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1 << 125.0;
}

void TfrmPDFReaderTest::keys() {
  QFETCH(QKeySequence, key);
  QFETCH(int, page);
  QFETCH(double, zoom);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("six.pdf", 6)));
  // Qt matches shortcuts for the active window, so a key sent earlier could be lost.
  QVERIFY(QTest::qWaitForWindowActive(&reader.Window()));
  QLineEdit& edit = reader.Control<QLineEdit>("edZoom");
  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("110"));
  // Takes the focus out of the zoom edit, which would otherwise use End to move its own cursor.
  reader.Viewer().setFocus();
  QTest::keySequence(&reader.Window(), key);
  QCOMPARE(reader.Viewer().CurrentPageIndex(), page);
  QCOMPARE(reader.Viewer().Zoom(), zoom);
}

void TfrmPDFReaderTest::saveCopy_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("saved");
  QTest::newRow("a new file") << "copy.pdf" << true;
  QTest::newRow("over the open file") << "original.pdf" << true;
  QTest::newRow("in a folder that does not exist") << "missing/copy.pdf" << false;
}

void TfrmPDFReaderTest::saveCopy() {
  QFETCH(QString, target);
  QFETCH(bool, saved);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("original.pdf", 3, "Original")));
  // Moves away from page 1 and fit width, the state after an opening, so that a reopened document
  // can be told from an untouched one.
  reader.Control("BtnLastPage").click();
  reader.Control("BtnActualSize").click();
  TkvPDFViewer* before = reader.Window().Viewer();

  QCOMPARE(reader.Window().SaveCopy(files.Path(target)), saved);
  QCoreApplication::processEvents();
  QCOMPARE(QFileInfo::exists(files.Path(target)), saved);
  if (saved) {
    QVERIFY(reader.Messages.isEmpty());
    TkvPDFDocument copy;
    // Loaded apart from the window, which shows that the file on disk is complete. The loader
    // takes a byte string, so the name is converted to the encoding of the file system.
    QVERIFY(copy.LoadFromFile(QFile::encodeName(files.Path(target)).toStdString()));
    QCOMPARE(copy.PageCount(), 3);
    // The file the document came from is open again, at page 1 and fit width.
    QVERIFY(reader.Window().Viewer() != before);
    QCOMPARE(reader.StatusPage(), QStringLiteral("Page 1 of 3"));
    QCOMPARE(reader.Viewer().Zoom(),
             Rounded(reader.Viewer().GetStdZoom(TkvStdZoomType::sztFitWidth)));
  } else {
    // A failed save is reported in a message box, unlike a failed opening, and the document stays
    // open at its page in the same viewer.
    QCOMPARE(reader.Messages, QStringList{QStringLiteral("Could not create file")});
    QCOMPARE(reader.Window().Viewer(), before);
    QCOMPARE(reader.StatusPage(), QStringLiteral("Page 3 of 3"));
  }
  QCOMPARE(reader.Window().windowTitle(), TfrmPDFReader::kCaption + " - Original");
}

void TfrmPDFReaderTest::printWithTheDialog_data() {
  QTest::addColumn<bool>("confirm");
  QTest::addColumn<bool>("byKey");
  QTest::newRow("Print button, confirmed") << true << false;
  QTest::newRow("Ctrl+P, confirmed") << true << true;
  QTest::newRow("cancelled") << false << false;
}

void TfrmPDFReaderTest::printWithTheDialog() {
  QFETCH(bool, confirm);
  QFETCH(bool, byKey);
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  const QString output = files.Path("printed.pdf");
  int dialogs = 0;
  // The window calls this hook with the printer of the job, which lets the test send the output to
  // a PDF file and answer the dialog itself.
  reader.Window().PreparePrinter = [&](TkvPDFPrinter& printer) {
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(output);
    // The comma operator counts the call first and then returns the row's answer.
    printer.SetDialogHandler([&](TkvPDFPrinter&, QPrinter&) { return ++dialogs, confirm; });
  };
  // Nothing open: no dialog.
  reader.Control("BtnPrint").click();
  QCOMPARE(dialogs, 0);

  QVERIFY(reader.Open(files.Pages("three.pdf", 3)));
  // Printing starts from the last page, yet all three pages must come out, and the view must still
  // be there afterwards.
  reader.Control("BtnLastPage").click();
  if (byKey) {
    QVERIFY(QTest::qWaitForWindowActive(&reader.Window()));
    QTest::keySequence(&reader.Window(), QKeySequence::Print);
  } else {
    reader.Control("BtnPrint").click();
  }
  QCOMPARE(dialogs, 1);
  // The job runs on a thread of its own.
  QTRY_COMPARE(reader.Window().PrintJobs(), 0);
  QCOMPARE(QFileInfo::exists(output), confirm);
  if (confirm) {
    TkvPDFDocument printed;
    QVERIFY(printed.LoadFromFile(QFile::encodeName(output).toStdString()));
    QCOMPARE(printed.PageCount(), 3);
  }
  QVERIFY(reader.Messages.isEmpty());
  QVERIFY(reader.StatusMessage().isEmpty());
  // Printing leaves the view where it was.
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 3 of 3"));
}

void TfrmPDFReaderTest::printFailureGoesToTheStatusBar() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  reader.Window().PreparePrinter = [&](TkvPDFPrinter& printer) {
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist. The dialog is accepted, so the failure arises in the job and has
    // to find its way back to the window.
    printer.Printer().setOutputFileName(files.Path("missing/printed.pdf"));
    printer.SetDialogHandler([](TkvPDFPrinter&, QPrinter&) { return true; });
  };
  QVERIFY(reader.Open(files.Pages("two.pdf", 2)));
  reader.Control("BtnPrint").click();
  QTRY_COMPARE(reader.Window().PrintJobs(), 0);
  QVERIFY2(reader.StatusMessage().startsWith(QStringLiteral("Printing failed: ")),
           qPrintable(reader.StatusMessage()));
  QVERIFY(reader.Messages.isEmpty());
  // The reader goes on working.
  reader.Control("BtnNextPage").click();
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 2 of 2"));
}

void TfrmPDFReaderTest::printPreviewShowsTheDocument() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("four.pdf", 4)));
  // No valid page count, so the test fails if the preview never comes up or has no preview widget.
  int pages = -1;
  WhenPreviewShows([&](QPrintPreviewDialog& dialog) {
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
    // Closes the dialog, which lets the key press below return; until then the test would be stuck
    // in the modal dialog.
    dialog.reject();
  });
  QVERIFY(QTest::qWaitForWindowActive(&reader.Window()));
  QTest::keySequence(&reader.Window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  QCOMPARE(pages, 4);
}

void TfrmPDFReaderTest::printingCanBeCancelled() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  const QString output = files.Path("cancelled.pdf");
  reader.Window().PreparePrinter = [&](TkvPDFPrinter& printer) {
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(output);
    printer.SetDialogHandler([](TkvPDFPrinter&, QPrinter&) { return true; });
  };
  QToolButton& cancel = reader.Control("BtnCancelPrint");
  // isHidden() asks for the button's own state, whether or not the window around it is on screen.
  QVERIFY(cancel.isHidden());
  QVERIFY(reader.Open(files.Pages("many.pdf", 60)));
  reader.Control("BtnPrint").click();
  // The job is counted as soon as the click returns, and the cancel button appears along with it.
  QCOMPARE(reader.Window().PrintJobs(), 1);
  QVERIFY(!cancel.isHidden());
  // The job stops before its next sheet: it cannot get through 60 pages before this click.
  cancel.click();
  QTRY_COMPARE(reader.Window().PrintJobs(), 0);
  QVERIFY(cancel.isHidden());
  QCOMPARE(reader.StatusMessage(), QStringLiteral("Printing cancelled"));
  QVERIFY(reader.Messages.isEmpty());
  TkvPDFDocument printed;
  // A cancelled job may leave no readable file, which is fine. If there is one, it must be short
  // of the 60 pages.
  if (printed.LoadFromFile(QFile::encodeName(output).toStdString())) {
    QVERIFY(printed.PageCount() < 60);
  }
}

void TfrmPDFReaderTest::documentPropertiesShowTheInformationOnly() {
  ReaderDocuments files;
  ReaderWindow reader;
  QVERIFY(reader.Show());
  QVERIFY(reader.Open(files.Pages("four.pdf", 4)));
  QString pages;
  // These start as the opposite of what is expected, so a dialog that never appears cannot pass.
  bool readOnly = false;
  bool cancelShown = true;
  // The dialog is modal and holds up the key press below, so it is read and closed from a timer
  // callback.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TkvPDFSettingsDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // The values are copied out here because the dialog may be gone by the time they are compared.
    pages = dialog->findChild<QLineEdit*>(QStringLiteral("edtNoPages"))->text();
    readOnly = dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->isReadOnly();
    cancelShown = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->isVisible();
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  QVERIFY(QTest::qWaitForWindowActive(&reader.Window()));
  QTest::keySequence(&reader.Window(), QKeySequence(Qt::ALT | Qt::Key_Return));
  QCOMPARE(pages, QStringLiteral("4"));
  QVERIFY(readOnly);
  QVERIFY(!cancelShown);
  // Looking is not saving: the document stays open.
  reader.Control("BtnNextPage").click();
  QCOMPARE(reader.StatusPage(), QStringLiteral("Page 2 of 4"));
}
