#include "kvPasswordDialogue.h"

#include "kvPasswordPrompt.h"

const QString TkvPasswordDialogue::kTryAgain =
    QStringLiteral("Wrong Password!\nEnter the password again.");
const QString TkvPasswordDialogue::kGiveUp =
    QStringLiteral("Wrong Password!\nPlease open the document again.");

TkvPasswordDialogue::TkvPasswordDialogue(TkvPasswordPrompt& prompt,
                                         std::function<void(const QString&)> message)
    : FPrompt(prompt), FMessage(std::move(message)) {}

void TkvPasswordDialogue::Request(std::string& password, bool& continueLoading, int tries) {
  if (tries >= 3) {
    continueLoading = false;
    FMessage(kGiveUp);
    return;
  }
  if (tries >= 1) FMessage(kTryAgain);
  QString typed;
  continueLoading = FPrompt.Ask(typed);
  if (continueLoading) password = PasswordBytes(typed);
}

std::string TkvPasswordDialogue::PasswordBytes(const QString& typed) {
  // RC4 passwords are PDFDocEncoding bytes, which agree with Latin-1 for every letter Latin-1
  // has; beyond it there is no byte to match, and UTF-8 keeps the text at least distinct.
  for (QChar c : typed) {
    if (c.unicode() > 0xFF) return typed.toStdString();
  }
  return typed.toLatin1().toStdString();
}
