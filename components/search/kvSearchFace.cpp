#include "kvSearchFace.h"

#include <algorithm>

TkvSearchFace::TkvSearchFace(QWidget* parent) : QWidget(parent) {
  // Drawn by the parent: the panel's own colour shows through.
  setAutoFillBackground(false);
  resize(width(), kHeight);
}

void TkvSearchFace::Place(QWidget& control, int x, int y, int w, int h) {
  const QSize hint = control.sizeHint();
  control.setGeometry(x, y, std::max(w, hint.width()), std::max(h, hint.height()));
}
