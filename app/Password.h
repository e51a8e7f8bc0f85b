#pragma once

#include <QDialog>
#include <QString>

#include "kvPasswordPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt: a small dialog with a masked field, OK on Enter and Cancel on Esc.
// Created once and shown modally for every password request. Closing it with its close box
// counts as Cancel, so that it never retries the document with a stale or empty password
// behind the user's back.
class TfrmPassword : public QDialog, public TkvPasswordPrompt {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 231;
  static constexpr int kClientHeight = 122;

  explicit TfrmPassword(QWidget* parent = nullptr);

  bool Ask(QString& password) override;

  // What the last showing left: the password entered and whether it was cancelled.
  const QString& Password() const { return FPassword; }
  bool Cancelled() const { return FCancelled; }

 private:
  void Button1Click();
  void Button2Click();

  QLabel* Label1;
  QLineEdit* edtpassword;
  QPushButton* Button1;
  QPushButton* Button2;
  QString FPassword;
  bool FCancelled = false;
};
