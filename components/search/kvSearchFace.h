#pragma once

#include <QWidget>

// A face of the search panel: a borderless panel in its parent's colour, as high as the part
// of the panel above the list, with its controls at fixed places.
class TkvSearchFace : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 160;

  explicit TkvSearchFace(QWidget* parent = nullptr);

 protected:
  // Places control at (x, y), w × h or larger where its text needs more (fonts differ from
  // desktop to desktop).
  static void Place(QWidget& control, int x, int y, int w, int h);
};
