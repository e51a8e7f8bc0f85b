#pragma once

#include <QRectF>

#include <memory>

class TkvPageRecording;

// A tiling pattern ready to be drawn at any resolution: the cell recorded in pattern
// space, the part of it a copy shows, and the steps of the lattice of copies.
struct TkvTilePaint {
  std::shared_ptr<const TkvPageRecording> Cell;
  QRectF BBox;
  double XStep = 0, YStep = 0;
};
