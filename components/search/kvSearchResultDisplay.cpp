/*
 * Lays out the results side of the search panel and keeps its texts in step with a search. The
 * constructor puts every widget at a fixed place; after that ShowRunning resets the texts and
 * reveals Stop, ShowProgress rewrites count and page, and ShowEnd states the outcome and hides
 * Stop. No count is kept here, so callers pass totals and not increments.
 */
#include "kvSearchResultDisplay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A read-only, borderless, bold edit that tabbing passes by.
QLineEdit* ShowingEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  edit->setFrame(false);
  QFont bold = edit->font();
  bold.setBold(true);
  edit->setFont(bold);
  edit->setFocusPolicy(Qt::ClickFocus);
  return edit;
}

}  // namespace

TkvSearchResultDisplay::TkvSearchResultDisplay(QWidget* parent)
    : TkvSearchFace(parent),
      FStateLabel(new QLabel(QStringLiteral("Finished searching for:"), this)),
      FSearchedText(ShowingEdit(this, "edSearchedText")),
      FTotalLabel(new QLabel(QStringLiteral("Total instances found:"), this)),
      FTotal(ShowingEdit(this, "edTotal")),
      FNewSearchButton(new QPushButton(QStringLiteral("New Search"), this)),
      FStopButton(new QPushButton(QStringLiteral("Stop"), this)),
      FResultsLabel(new QLabel(QStringLiteral("Results:"), this)) {
  setObjectName(QStringLiteral("FResultFace"));
  FStateLabel->setObjectName(QStringLiteral("lblState"));
  FTotalLabel->setObjectName(QStringLiteral("lblTotal"));
  FNewSearchButton->setObjectName(QStringLiteral("btnNewSearch"));
  FStopButton->setObjectName(QStringLiteral("btnStop"));
  FResultsLabel->setObjectName(QStringLiteral("lblResults"));
  Place(*FStateLabel, 8, 8, 115, 13);
  Place(*FSearchedText, 8, 28, 240, 21);
  Place(*FTotalLabel, 8, 48, 110, 13);
  Place(*FTotal, 8, 68, 61, 21);
  Place(*FNewSearchButton, 8, 100, 70, 20);
  // New Search must be placed first, because Stop's left edge is taken from its geometry.
  Place(*FStopButton, FNewSearchButton->geometry().right() + 8, 100, 70, 20);
  Place(*FResultsLabel, 8, 135, 240, 21);
  FStopButton->hide();
  setTabOrder(FNewSearchButton, FStopButton);
}

void TkvSearchResultDisplay::ShowRunning(const QString& query) {
  FStateLabel->setText(QStringLiteral("Searching for:"));
  // The captions differ in length, so the label is fitted again after each change of text.
  FStateLabel->adjustSize();
  FSearchedText->setText(query);
  // setText leaves the cursor at the end, which would show the tail of a long query instead of its
  // start.
  FSearchedText->setCursorPosition(0);
  FTotal->setText(QStringLiteral("0"));
  FResultsLabel->setText(QStringLiteral("Results:"));
  FStopButton->show();
}

void TkvSearchResultDisplay::ShowProgress(int hits, int pageNo, int pageCount) {
  FTotal->setText(QString::number(hits));
  FResultsLabel->setText(QStringLiteral("Results: page %1 of %2").arg(pageNo).arg(pageCount));
}

void TkvSearchResultDisplay::ShowEnd(int hits, bool stopped) {
  FStateLabel->setText(stopped ? QStringLiteral("Stopped searching for:")
                               : QStringLiteral("Finished searching for:"));
  FStateLabel->adjustSize();
  FTotal->setText(QString::number(hits));
  // This also removes the page counter that ShowProgress wrote, such as "page 3 of 12".
  FResultsLabel->setText(QStringLiteral("Results:"));
  FStopButton->hide();
}
