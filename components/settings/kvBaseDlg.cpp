#include "kvBaseDlg.h"

#include <QShowEvent>

TkvBaseDlg::TkvBaseDlg(QWidget* parent) : QDialog(parent) {}

void TkvBaseDlg::showEvent(QShowEvent* event) {
  // Spontaneous shows (the window system restoring a minimised dialog) are not new showings.
  if (!event->spontaneous() && FDocument) Showing();
  QDialog::showEvent(event);
}
