/*
 * Runs a reusable modal password dialog and turns its outcome into a yes or no answer. Ask blocks
 * in exec; OK stores the text and clears FCancelled before accepting, while a rejection sets
 * FCancelled through the rejected signal. Those handlers run before exec returns, so Ask can read
 * both fields straight after it.
 */
#include "Password.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassword::TfrmPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPassword"));
  setWindowTitle(QStringLiteral("Enter Password"));
  setMinimumSize(kClientWidth, kClientHeight);

  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::StyledPanel);
  bevel->setFrameShadow(QFrame::Sunken);

  Label1 = new QLabel(
      QStringLiteral("This is a Password protected file. Please enter the password:"), bevel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  edtpassword = new QLineEdit(bevel);
  edtpassword->setObjectName(QStringLiteral("edtpassword"));
  edtpassword->setEchoMode(QLineEdit::Password);
  edtpassword->setMinimumWidth(121);

  Button1 = new QPushButton(QStringLiteral("OK"), bevel);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), bevel);
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* inner = new QVBoxLayout(bevel);
  inner->addWidget(Label1);
  inner->addWidget(edtpassword);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  // Zero margins let the bevel reach the dialog's edges; the inner layout keeps its own.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(bevel);

  connect(Button1, &QPushButton::clicked, this, &TfrmPassword::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmPassword::Button2Click);
  // Esc and the close box reject the dialog without a button: both are Cancel.
  connect(this, &QDialog::rejected, this, [this] { FCancelled = true; });
}

bool TfrmPassword::Ask(QString& password) {
  // The dialog is reused, so text left from an earlier request has to go before it is shown.
  edtpassword->clear();
  edtpassword->setFocus();
  exec();
  // OK has already copied the text to FPassword, so the hidden field need not keep it.
  edtpassword->clear();
  if (FCancelled) return false;
  password = FPassword;
  return true;
}

void TfrmPassword::Button1Click() {
  FPassword = edtpassword->text();
  // A cancel in an earlier showing leaves this true, and nothing else sets it back.
  FCancelled = false;
  accept();
}

void TfrmPassword::Button2Click() {
  // The rejected handler connected in the constructor sets FCancelled, so it is not set here.
  reject();
}
