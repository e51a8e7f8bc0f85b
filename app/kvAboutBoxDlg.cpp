/*
 * Builds a dialog with an icon beside three labels and an OK button below them. The constructor
 * creates the widgets once, as children that the dialog deletes; each later showing only passes
 * through showEvent, which puts the focus back on OK.
 */
#include "kvAboutBoxDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kvToolbarGlyphs.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("ProgramIcon"));
  picture->setPixmap(TkvToolbarGlyphs::ApplicationIcon().pixmap(64, 64));

  ProductName = new QLabel(QStringLiteral("Orvex PDF Reader"), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  // Starting from the label's own font keeps its family and scales its size: 10 pt becomes 14 pt.
  QFont large = ProductName->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.4);
  ProductName->setFont(large);

  Version = new QLabel(QStringLiteral("Version " ORVEX_VERSION), this);
  Version->setObjectName(QStringLiteral("Version"));

  // qVersion names the Qt library loaded at run time, which can differ from the one compiled
  // against.
  Comments = new QLabel(
      QStringLiteral("A PDF reader on a PDF engine of its own: parser, decoders, security "
                     "handler, content interpreter, fonts and devices.\nBuilt with Qt %1.")
          .arg(QString::fromLatin1(qVersion())),
      this);
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setWordWrap(true);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(ProductName);
  text->addWidget(Version);
  text->addWidget(Comments);
  text->addStretch();
  auto* panel = new QHBoxLayout;
  panel->addWidget(picture, 0, Qt::AlignTop);
  // Stretch 1 gives spare width to the text, while the icon keeps its size.
  panel->addLayout(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panel);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  OKButton->setFocus();
}
