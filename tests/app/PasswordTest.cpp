/*
 * Drives the real modal prompt with simulated keys, button clicks and its close box, and checks
 * what Ask returns and leaves in the caller's string. Ask blocks until the prompt closes, so each
 * test first queues its action with WhenShown and only then calls Ask, whose event loop runs the
 * action.
 */
#include "PasswordTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Password.h"

namespace {

// Runs action on the prompt once it is on screen (its modal loop is running by then). Should
// the action fail to close it, the prompt is cancelled after a while so the suite goes on.
void WhenShown(TfrmPassword& prompt, std::function<void(TfrmPassword&)> action) {
  // A zero timer fires only when events are processed, so it waits for Ask. The prompt is also the
  // timer's context object, so a timer still pending when the prompt is destroyed never runs.
  QTimer::singleShot(0, &prompt, [&prompt, action = std::move(action)] {
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    action(prompt);
    if (prompt.isVisible()) QTimer::singleShot(5000, &prompt, &QDialog::reject);
  });
}

QLineEdit& Field(TfrmPassword& prompt) {
  return *prompt.findChild<QLineEdit*>(QStringLiteral("edtpassword"));
}

}  // namespace

void TfrmPasswordTest::answers_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("ending");
  QTest::addColumn<bool>("answered");
  QTest::newRow("Enter is OK") << "secret"
                               << "enter" << true;
  QTest::newRow("the OK button") << "secret"
                                 << "ok" << true;
  // An empty password differs from a cancel: Ask returns true and overwrites the caller's string
  // with an empty one.
  QTest::newRow("an empty password is an answer") << ""
                                                  << "enter" << true;
  QTest::newRow("Esc is Cancel") << "secret"
                                 << "escape" << false;
  QTest::newRow("the Cancel button") << "secret"
                                     << "cancel" << false;
  QTest::newRow("the close box is Cancel") << "secret"
                                           << "close" << false;
}

void TfrmPasswordTest::answers() {
  QFETCH(QString, typed);
  QFETCH(QString, ending);
  QFETCH(bool, answered);
  TfrmPassword prompt;
  WhenShown(prompt, [typed, ending](TfrmPassword& shown) {
    QLineEdit& field = Field(shown);
    // A failed check returns from this lambda only; the prompt then stays open until the delayed
    // reject closes it and Ask can return.
    QCOMPARE(QApplication::focusWidget(), &field);
    QTest::keyClicks(&field, typed);
    if (ending == "enter") QTest::keyClick(&field, Qt::Key_Return);
    if (ending == "escape") QTest::keyClick(&field, Qt::Key_Escape);
    if (ending == "ok") shown.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    if (ending == "cancel") shown.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    if (ending == "close") shown.close();
  });
  // A value no row types, so a cancelled prompt can be seen to leave the caller's string alone.
  QString password = QStringLiteral("before");
  QCOMPARE(prompt.Ask(password), answered);
  QCOMPARE(password, answered ? typed : QStringLiteral("before"));
  QCOMPARE(prompt.Cancelled(), !answered);
  // The typed text must not stay in the field once Ask has returned, whichever way the prompt
  // ended.
  QVERIFY(Field(prompt).text().isEmpty());
}

void TfrmPasswordTest::fieldIsMaskedAndEmptyEveryTime() {
  TfrmPassword prompt;
  QCOMPARE(prompt.windowTitle(), QStringLiteral("Enter Password"));
  QCOMPARE(Field(prompt).echoMode(), QLineEdit::Password);
  // Holds the field's text at each showing, read before typing. The same prompt is asked twice, so
  // "first" left over from round one would appear as the second entry.
  QStringList seen;
  for (const QString& typed : {QStringLiteral("first"), QStringLiteral("second")}) {
    WhenShown(prompt, [&seen, typed](TfrmPassword& shown) {
      seen << Field(shown).text();
      QTest::keyClicks(&Field(shown), typed);
      QTest::keyClick(&Field(shown), Qt::Key_Return);
    });
    QString password;
    QVERIFY(prompt.Ask(password));
    QCOMPARE(password, typed);
  }
  QCOMPARE(seen, QStringList({QString(), QString()}));
}
