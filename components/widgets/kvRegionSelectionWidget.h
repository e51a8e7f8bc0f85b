#pragma once

#include <QFont>
#include <QString>

#include "kvHighlightWidget.h"
#include "kvViewerTypes.h"

// A region rubber-banded on a page (kind 1: a labelled rectangle with a blue outline) or a
// click without movement (kind 0: a red point marker). It reports the mouse over it.
class TkvRegionSelectionWidget : public TkvHighlightWidget {
  Q_OBJECT

 public:
  static constexpr int kRectangle = 1;
  static constexpr int kPointMarker = 0;
  static constexpr int kMarkerSize = 6;

  explicit TkvRegionSelectionWidget(QWidget* parent = nullptr);

  int Kind() const { return FKind; }
  void SetKind(int kind);
  QFont LabelFont() const { return FLabelFont; }
  void SetLabelFont(const QFont& font);
  QColor LabelFontColor() const { return FLabelFontColor; }
  QColor LabelColor() const { return Color(); }
  void SetLabelColor(const QColor& color) { SetColor(color); }
  QString LabelText() const { return FLabelText; }
  void SetLabelText(const QString& text);

  // A point marker is a circle centred on its corner; a rectangle spans its corners.
  QRect BoundsFor(QPoint surface1, QPoint surface2, bool normalise) const override;

 signals:
  // The mouse over the region: the activity and the pointer in the region's coordinates.
  void OnMouseActivity(TkvRegionSelectionWidget& region, TkvViewerMouseActivity activity,
                       TkvShiftState shift, QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Report(QMouseEvent* event, TkvViewerMouseActivity activity);

  int FKind = kRectangle;
  QFont FLabelFont;
  QColor FLabelFontColor{Qt::red};
  QString FLabelText;
};
