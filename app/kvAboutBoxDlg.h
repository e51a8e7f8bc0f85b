#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's name, version and what it is built on. Created once and shown
// modally by the About command; OK (the default button, focused on opening) closes it.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Comments;
  QPushButton* OKButton;
};
