/*
 * Builds the query face: creates its controls as children, places them at fixed positions and
 * chains their tab order. What they do is connected by the panel, which reaches them through the
 * accessors.
 */
#include "kvSearchDisplay.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

TkvSearchDisplay::TkvSearchDisplay(QWidget* parent)
    : TkvSearchFace(parent),
      FLabel(new QLabel(QStringLiteral("What word or phrase would you like to search for?"), this)),
      FEdit(new QLineEdit(this)),
      FCaseSensitive(new QCheckBox(QStringLiteral("Case-Sensitive"), this)),
      FWholeWords(new QCheckBox(QStringLiteral("Whole words only"), this)),
      FSearchButton(new QPushButton(QStringLiteral("Search"), this)) {
  setObjectName(QStringLiteral("FQueryFace"));
  FLabel->setObjectName(QStringLiteral("lblQuery"));
  FEdit->setObjectName(QStringLiteral("edQuery"));
  FCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
  FWholeWords->setObjectName(QStringLiteral("cbWholeWords"));
  FSearchButton->setObjectName(QStringLiteral("btnSearch"));
  // The label breaks into two lines where the desktop's font makes it wider than the edit.
  FLabel->setWordWrap(true);
  FLabel->setGeometry(8, 14, 240, std::max(13, FLabel->heightForWidth(240)));
  FLabel->move(8, std::max(0, 14 + 13 - FLabel->height()));
  Place(*FEdit, 8, 40, 240, 21);
  Place(*FCaseSensitive, 8, 86, 105, 17);
  Place(*FWholeWords, 8, 112, 121, 17);
  Place(*FSearchButton, 188, 112, 60, 20);
  FSearchButton->setEnabled(false);
  setTabOrder(FEdit, FCaseSensitive);
  setTabOrder(FCaseSensitive, FWholeWords);
  setTabOrder(FWholeWords, FSearchButton);
}
