/*
 * Tints the area under the widget by filling it with a colour in a bitwise AND mode, which
 * paintEvent leaves to PaintMask.
 */
#include "kvHighlightWidget.h"

#include <QPainter>

TkvHighlightWidget::TkvHighlightWidget(QWidget* parent) : TkvViewerWidget(parent) {
  setObjectName(QStringLiteral("TkvHighlightWidget"));
  // Events go to the page below: a highlight is not something to click.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(0, 0);
}

void TkvHighlightWidget::SetColor(const QColor& color) {
  FColor = color;
  update();
}

void TkvHighlightWidget::PaintMask(QPainter& painter, const QColor& color) {
  // Saving and restoring keeps the AND mode from reaching later drawing with the same painter.
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.fillRect(rect(), color);
  painter.restore();
}

void TkvHighlightWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintMask(painter, FColor);
}
