#pragma once

#include <QColor>

#include "kvViewerWidget.h"

// A filled rectangle combined with the page by a bitwise AND: white paper takes its colour,
// dark text stays dark. The search highlight is one.
class TkvHighlightWidget : public TkvViewerWidget {
  Q_OBJECT

 public:
  // Sky blue: TColor $F0CAA6.
  static constexpr QRgb kSkyBlue = 0xFFA6CAF0;

  explicit TkvHighlightWidget(QWidget* parent = nullptr);

  QColor Color() const { return FColor; }
  void SetColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The colour ANDed with what lies below.
  void PaintMask(QPainter& painter, const QColor& color);

 private:
  QColor FColor{kSkyBlue};
};
