#include "kvViewerWidget.h"

TkvViewerWidget::TkvViewerWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

QRect TkvViewerWidget::BoundsFor(QPoint surface1, QPoint surface2, bool normalise) const {
  QRect bounds(surface1, QSize(surface2.x() - surface1.x(), surface2.y() - surface1.y()));
  return normalise ? bounds.normalized() : bounds;
}
