/*
 * Draws a region lying over a page and passes its mouse events on as one signal. The kind steers
 * both the bounds and the painting, but the setters only repaint: after a change of kind the
 * widget keeps its geometry until someone places it again with BoundsFor.
 */
#include "kvRegionSelectionWidget.h"

#include <QMouseEvent>
#include <QPainter>

TkvRegionSelectionWidget::TkvRegionSelectionWidget(QWidget* parent)
    : TkvHighlightWidget(parent), FLabelFont(QStringLiteral("Arial")) {
  setObjectName(QStringLiteral("TkvRegionSelectionWidget"));
  // Without this setting off, the mouse would go through to the widget below and Report would not
  // be reached.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  FLabelFont.setPointSize(7);
}

void TkvRegionSelectionWidget::SetKind(int kind) {
  FKind = kind;
  update();
}

void TkvRegionSelectionWidget::SetLabelFont(const QFont& font) {
  FLabelFont = font;
  update();
}

void TkvRegionSelectionWidget::SetLabelText(const QString& text) {
  FLabelText = text;
  update();
}

QRect TkvRegionSelectionWidget::BoundsFor(QPoint surface1, QPoint surface2, bool normalise) const {
  if (FKind == kPointMarker) {
    // A corner at (100, 50) gives a 6 by 6 square from (97, 47); the second corner and normalise
    // play no part.
    const int half = kMarkerSize / 2;
    return {surface1 - QPoint(half, half), QSize(kMarkerSize, kMarkerSize)};
  }
  return TkvHighlightWidget::BoundsFor(surface1, surface2, normalise);
}

void TkvRegionSelectionWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FKind == kPointMarker) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(rect());
    return;
  }
  PaintMask(painter, LabelColor());
  painter.setPen(QPen(Qt::blue, 1));
  painter.setBrush(Qt::NoBrush);
  // One pixel less each way, since a 1-pixel pen would put the right and bottom lines outside the
  // widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!FLabelText.isEmpty()) {
    painter.setFont(FLabelFont);
    painter.setPen(FLabelFontColor);
    painter.drawText(rect().adjusted(3, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, FLabelText);
  }
}

void TkvRegionSelectionWidget::Report(QMouseEvent* event, TkvViewerMouseActivity activity) {
  // On a release, buttons() no longer holds the button let go, so button() adds it back; on a move
  // it adds nothing.
  TkvShiftState shift{event->modifiers(), event->buttons() | event->button()};
  emit OnMouseActivity(*this, activity, shift, event->position().toPoint());
  event->accept();
}

void TkvRegionSelectionWidget::mousePressEvent(QMouseEvent* event) {
  Report(event, TkvViewerMouseActivity::vmaButtonDown);
}

void TkvRegionSelectionWidget::mouseMoveEvent(QMouseEvent* event) {
  Report(event, TkvViewerMouseActivity::vmaMoving);
}

void TkvRegionSelectionWidget::mouseReleaseEvent(QMouseEvent* event) {
  Report(event, TkvViewerMouseActivity::vmaButtonUp);
}
