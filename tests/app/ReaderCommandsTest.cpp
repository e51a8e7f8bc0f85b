/*
 * Checks the reader's command helpers without a main window. Most tests are table driven: Qt Test
 * runs each _data slot first, then calls the slot of the same name once for every row, which
 * fetches its columns by name and type. The page jump test runs against a real timer and the
 * clock, and the password test puts a scripted prompt in place of the dialog.
 */
#include "ReaderCommandsTest.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <optional>

#include "ScriptedPrompt.h"
#include "kvDroppedFiles.h"
#include "kvPageJumpTimer.h"
#include "kvPasswordDialogue.h"
#include "kvRotationCycle.h"
#include "kvZoomStepper.h"

// Lets the enum travel through QVariant, which addColumn and QFETCH need for the rotation table.
Q_DECLARE_METATYPE(TkvRotationAngle)

void TkvReaderCommandsTest::zoomSteps_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<double>("zoom");
  QTest::addColumn<double>("larger");
  QTest::addColumn<double>("smaller");
  // Between two steps each direction goes to the nearest one, so 110 gives 125 and 100; a value
  // that is itself a step, such as 125 below, moves on to its neighbours 150 and 100.
  QTest::newRow("110") << "110" << 110.0 << 125.0 << 100.0;
  QTest::newRow("125") << "125" << 125.0 << 150.0 << 100.0;
  QTest::newRow("100") << "100" << 100.0 << 125.0 << 75.0;
  // No step lies between 0 and 25, so zooming out from 25 or from anything lower gives 0.
  QTest::newRow("25") << "25" << 25.0 << 50.0 << 0.0;
  QTest::newRow("0.25") << "0.25" << 0.25 << 25.0 << 0.0;
  QTest::newRow("fit width 89.94") << "89.94" << 89.94 << 100.0 << 75.0;
  // The larger step reads the edit, the smaller one the zoom.
  QTest::newRow("edit ahead of the zoom") << "210" << 80.0 << 225.0 << 75.0;
  // An empty edit gives fixed results, 25 and 1, whatever the zoom is. The dot in the next row is
  // no number either, but there both steps start from the zoom of 80.
  QTest::newRow("empty edit") << "" << 80.0 << 25.0 << 1.0;
  QTest::newRow("a dot alone steps from the zoom") << "." << 80.0 << 100.0 << 75.0;
}

void TkvReaderCommandsTest::zoomSteps() {
  QFETCH(QString, edit);
  QFETCH(double, zoom);
  QFETCH(double, larger);
  QFETCH(double, smaller);
  QCOMPARE(TkvZoomStepper::ZoomIn(edit, zoom), larger);
  QCOMPARE(TkvZoomStepper::ZoomOut(edit, zoom), smaller);
}

void TkvReaderCommandsTest::zoomText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("isNumber");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("shown");
  QTest::newRow("whole") << "100" << true << 100.0 << "100";
  QTest::newRow("two decimals") << "62.13" << true << 62.13 << "62.13";
  QTest::newRow("trailing zero") << "62.50" << true << 62.5 << "62.5";
  QTest::newRow("leading dot") << ".25" << true << 0.25 << "0.25";
  QTest::newRow("trailing dot") << "75." << true << 75.0 << "75";
  // Parse keeps the full 33.336; rounding to two decimals happens only in Format.
  QTest::newRow("third decimal rounds") << "33.336" << true << 33.336 << "33.34";
  QTest::newRow("dot alone") << "." << false << 0.0 << "";
  QTest::newRow("empty") << "" << false << 0.0 << "";
  QTest::newRow("two dots") << "1.2.3" << false << 0.0 << "";
  // The comma is not taken as a decimal separator, so "1,5" is no number rather than 1.5 or 15.
  QTest::newRow("comma") << "1,5" << false << 0.0 << "";
}

void TkvReaderCommandsTest::zoomText() {
  QFETCH(QString, text);
  QFETCH(bool, isNumber);
  QFETCH(double, value);
  QFETCH(QString, shown);
  const std::optional<double> parsed = TkvZoomStepper::Parse(text);
  QCOMPARE(parsed.has_value(), isNumber);
  // Rows without a number have nothing to format; their value and shown columns are only fillers.
  if (!isNumber) return;
  QCOMPARE(*parsed, value);
  QCOMPARE(TkvZoomStepper::Format(*parsed), shown);
}

void TkvReaderCommandsTest::rotationCycle_data() {
  QTest::addColumn<TkvRotationAngle>("angle");
  QTest::addColumn<TkvRotationAngle>("next");
  QTest::addColumn<int>("glyph");
  using R = TkvRotationAngle;
  QTest::newRow("0") << R::ra0 << R::raCW90 << 0;
  QTest::newRow("90") << R::raCW90 << R::raCW180 << 1;
  QTest::newRow("180") << R::raCW180 << R::raCW270 << 2;
  QTest::newRow("270") << R::raCW270 << R::ra0 << 3;
  // Next leaves the anticlockwise angles as they are, while the glyph is that of the equal
  // clockwise turn: 90 anticlockwise looks like 270 clockwise, so both have glyph 3.
  QTest::newRow("anticlockwise 90 stays") << R::raACW90 << R::raACW90 << 3;
  QTest::newRow("anticlockwise 180 stays") << R::raACW180 << R::raACW180 << 2;
  QTest::newRow("anticlockwise 270 stays") << R::raACW270 << R::raACW270 << 1;
}

void TkvReaderCommandsTest::rotationCycle() {
  QFETCH(TkvRotationAngle, angle);
  QFETCH(TkvRotationAngle, next);
  QFETCH(int, glyph);
  QCOMPARE(TkvRotationCycle::Next(angle), next);
  QCOMPARE(TkvRotationCycle::GlyphIndex(angle), glyph);
}

void TkvReaderCommandsTest::pageFromText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("page");  // 0: no page, nothing moves
  QTest::newRow("digits") << "12" << 12;
  // Text that is present but names no valid page still gives a page: "0" and "12a" both lead to
  // page 1. Only empty or blank text gives none.
  QTest::newRow("zero") << "0" << 1;
  QTest::newRow("leading zeros") << "007" << 7;
  // Too large a number is held at the greatest 32-bit int. The next row has 23 digits, more than
  // 64 bits can hold, and must end the same way.
  QTest::newRow("beyond int") << "99999999999" << 2147483647;
  QTest::newRow("beyond every number") << "99999999999999999999999" << 2147483647;
  QTest::newRow("pasted letters") << "12a" << 1;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("blanks") << "  " << 0;
}

void TkvReaderCommandsTest::pageFromText() {
  QFETCH(QString, text);
  QFETCH(int, page);
  const std::optional<int> parsed = TkvPageJumpTimer::PageFromText(text);
  // 0 can stand for "no page" because no row expects 0 as a parsed page; even the text "0" gives
  // 1.
  QCOMPARE(parsed.value_or(0), page);
}

void TkvReaderCommandsTest::pageJumpWaitsFromTheFirstKey() {
  QString text;
  QList<int> jumps;
  // The text is read through a callback when the delay ends, not when a key is typed, so the jump
  // goes to 12 although the timer started at "1". The text is declared before the timer and so
  // outlives it.
  TkvPageJumpTimer timer([&text] { return text; }, [&jumps](int page) { jumps << page; });
  QElapsedTimer clock;
  clock.start();
  text = QStringLiteral("1");
  timer.KeyTyped();
  QTest::qWait(300);
  // A second key while the timer runs does not start it again.
  text = QStringLiteral("12");
  timer.KeyTyped();
  QTRY_COMPARE_WITH_TIMEOUT(jumps, QList<int>{12}, 2000);
  // From the first key: a timer started again by the second would end at 800 ms at the
  // earliest.
  QVERIFY(clock.elapsed() >= TkvPageJumpTimer::kDelayMs);
  // This 300 is the same as the wait between the two keys; change both together, or a restarted
  // timer could pass unnoticed.
  QVERIFY(clock.elapsed() < TkvPageJumpTimer::kDelayMs + 300);
  QVERIFY(!timer.IsRunning());
  // Cleared text moves nothing.
  text.clear();
  timer.KeyTyped();
  // Waits past the full delay, since a wrong jump would only show up after it; the list must still
  // hold just the 12 from before.
  QTest::qWait(TkvPageJumpTimer::kDelayMs + 100);
  QCOMPARE(jumps, QList<int>{12});
}

void TkvReaderCommandsTest::droppedFilesAreLocalFilesOnly() {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")),
                QUrl(QStringLiteral("https://example.org/b.pdf")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/c d.pdf"))});
  // The web address is left out, the order of the others is kept and the space in the second path
  // survives. Plain text that looks like a path, tested next, is not a dropped file.
  QCOMPARE(TkvDroppedFiles::LocalFiles(data),
           QStringList({QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/c d.pdf")}));
  QMimeData text;
  text.setText(QStringLiteral("/tmp/a.pdf"));
  QVERIFY(TkvDroppedFiles::LocalFiles(text).isEmpty());
}

void TkvReaderCommandsTest::passwordTries_data() {
  QTest::addColumn<int>("tries");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("continues");
  QTest::addColumn<QString>("password");
  const QString again = TkvPasswordDialogue::kTryAgain, giveUp = TkvPasswordDialogue::kGiveUp;
  // The tries column counts the requests made before: 0 only prompts, 1 and 2 show the try-again
  // message and prompt, 3 shows the give-up message and stops loading.
  QTest::newRow("first request: prompt only")
      << 0 << QStringList{"pw"} << QStringList{} << true << "pw";
  QTest::newRow("second request") << 1 << QStringList{"pw"} << QStringList{again} << true << "pw";
  QTest::newRow("third request") << 2 << QStringList{"pw"} << QStringList{again} << true << "pw";
  QTest::newRow("fourth request gives up without a prompt")
      << 3 << QStringList{} << QStringList{giveUp} << false << "kept";
  QTest::newRow("cancel keeps the password")
      << 0 << QStringList{ScriptedPrompt::kCancel} << QStringList{} << false << "kept";
}

void TkvReaderCommandsTest::passwordTries() {
  QFETCH(int, tries);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, messages);
  QFETCH(bool, continues);
  QFETCH(QString, password);
  ScriptedPrompt prompt(answers);
  QStringList shown;
  TkvPasswordDialogue dialogue(prompt, [&shown](const QString& text) { shown << text; });
  std::string given = "kept";
  // Starts as true, so the rows expecting false prove that the dialogue itself cleared it.
  bool continueLoading = true;
  dialogue.Request(given, continueLoading, tries);
  QCOMPARE(shown, messages);
  QCOMPARE(continueLoading, continues);
  QCOMPARE(QString::fromStdString(given), password);
  // Each scripted answer must be used up by one prompt, a cancel included; the give-up row has no
  // answers, which shows that no prompt came up.
  QCOMPARE(prompt.Asked(), static_cast<int>(answers.size()));
}

void TkvReaderCommandsTest::passwordBytes_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("ascii") << "secret" << QByteArray("secret");
  // U+00FC fits Latin-1 and becomes the one byte FC, where UTF-8 would give two. In the next row
  // U+0161 does not fit, so the text is encoded as UTF-8 and that letter becomes C5 A1.
  QTest::newRow("latin-1 letters are single bytes") << "m\u00fcller" << QByteArray("m\xfcller");
  QTest::newRow("beyond latin-1 as utf-8") << "\u0161ifra" << QByteArray("\xc5\xa1ifra");
  QTest::newRow("empty") << "" << QByteArray();
}

void TkvReaderCommandsTest::passwordBytes() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(TkvPasswordDialogue::PasswordBytes(typed)), bytes);
}
