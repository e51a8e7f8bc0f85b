#pragma once

#include <QIconEngine>

#include <functional>

class QPainter;

// An icon drawn by code on a 24 × 24 design grid and scaled to whatever size is asked, so that
// it stays sharp on any screen. Disabled icons are drawn in grey.
class TkvGlyphIconEngine : public QIconEngine {
 public:
  static constexpr double kGrid = 24;

  // draw paints on the grid with the pen and brush colours it is given: ink (lines and
  // fills) and accent (the part that tells the glyph apart).
  using TkvDraw = std::function<void(QPainter& painter, const QColor& ink, const QColor& accent)>;

  explicit TkvGlyphIconEngine(TkvDraw draw);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override;
  QIconEngine* clone() const override;

 private:
  TkvDraw FDraw;
};
