#pragma once

#include <QWidget>

// A lightweight shape placed on a page window: the search highlight, selected regions and
// point markers. It draws over the page picture and is placed from page coordinates.
class TkvViewerWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TkvViewerWidget(QWidget* parent = nullptr);

  // The two stored corners in page coordinates and the page they belong to.
  QPoint Corner1() const { return FCorner1; }
  QPoint Corner2() const { return FCorner2; }
  int PageNumber() const { return FPageNumber; }
  void SetCorners(QPoint corner1, QPoint corner2) {
    FCorner1 = corner1;
    FCorner2 = corner2;
  }
  void SetPageNumber(int page) { FPageNumber = page; }

  // Bounds on its page window for the corners converted to surface coordinates.
  virtual QRect BoundsFor(QPoint surface1, QPoint surface2, bool normalise) const;

 private:
  QPoint FCorner1, FCorner2;
  int FPageNumber = 0;
};
