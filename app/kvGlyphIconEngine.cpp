/*
 * Renders an icon by calling a stored drawing function on a scaled painter. Both pixmap requests
 * end in paint, which picks the colours for the mode and fits the grid into the rectangle.
 */
#include "kvGlyphIconEngine.h"

#include <QPainter>
#include <QPixmap>

TkvGlyphIconEngine::TkvGlyphIconEngine(TkvDraw draw) : FDraw(std::move(draw)) {}

void TkvGlyphIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State) {
  const bool disabled = mode == QIcon::Disabled;
  const QColor ink = disabled ? QColor(0xA8, 0xA8, 0xA8) : QColor(0x37, 0x47, 0x4F);
  const QColor accent = disabled ? QColor(0xC4, 0xC4, 0xC4) : QColor(0x1E, 0x7B, 0xD6);
  const double side = std::min(rect.width(), rect.height());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Centres the square: a 32 × 24 rectangle gives side 24 and moves the drawing 4 to the right.
  painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
  painter->scale(side / kGrid, side / kGrid);
  // The function may change pen, brush and transform; the restore after it undoes that.
  FDraw(*painter, ink, accent);
  painter->restore();
}

QPixmap TkvGlyphIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1);
}

QPixmap TkvGlyphIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
  QPixmap pixmap(size * scale);
  pixmap.fill(Qt::transparent);
  // With the ratio set, paint works in logical units: size 16 at scale 2 has 32 pixels a side but
  // is painted as 16 × 16.
  pixmap.setDevicePixelRatio(scale);
  QPainter painter(&pixmap);
  paint(&painter, QRect(QPoint(0, 0), size), mode, state);
  return pixmap;
}

QIconEngine* TkvGlyphIconEngine::clone() const {
  return new TkvGlyphIconEngine(FDraw);
}
