// While the print preview's pages are recorded, user input reaches only the progress dialog:
// a key or a click anywhere else would start something on a document being worked on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "kvUserInputHold.h"

namespace {

struct Window {
  Window() {
    auto* column = new QVBoxLayout(&Widget);
    column->addWidget(Edit = new QLineEdit);
    column->addWidget(Button = new QPushButton(QStringLiteral("Go")));
    Widget.show();
  }
  QWidget Widget;
  QLineEdit* Edit;
  QPushButton* Button;
};

TEST(UserInputHoldTest, InputReachesOnlyTheAllowedWidget) {
  Window busy, allowed;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy.Widget));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&allowed.Widget));
  QSignalSpy busyClicks(busy.Button, &QPushButton::clicked);
  QSignalSpy allowedClicks(allowed.Button, &QPushButton::clicked);
  {
    TkvUserInputHold hold(&allowed.Widget);
    QTest::keyClicks(busy.Edit, QStringLiteral("abc"));
    QTest::mouseClick(busy.Button, Qt::LeftButton);
    QTest::keyClicks(allowed.Edit, QStringLiteral("abc"));
    QTest::mouseClick(allowed.Button, Qt::LeftButton);
    EXPECT_EQ(busy.Edit->text(), QString());
    EXPECT_EQ(busyClicks.count(), 0);
    EXPECT_EQ(allowed.Edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(allowedClicks.count(), 1);
  }
  // Once the hold is gone, input is delivered as ever (what was dropped stays dropped).
  QTest::keyClicks(busy.Edit, QStringLiteral("x"));
  QTest::mouseClick(busy.Button, Qt::LeftButton);
  EXPECT_EQ(busy.Edit->text(), QStringLiteral("x"));
  EXPECT_EQ(busyClicks.count(), 1);
}

TEST(UserInputHoldTest, AnAllowedWidgetThatGoesAwayLeavesEverythingHeld) {
  Window busy;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy.Widget));
  auto allowed = std::make_unique<QWidget>();
  TkvUserInputHold hold(allowed.get());
  allowed.reset();
  QTest::keyClicks(busy.Edit, QStringLiteral("abc"));
  EXPECT_EQ(busy.Edit->text(), QString());
}

}  // namespace
