#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>

#include "platform/TilePaint.h"

// Draws the copies of a tiling pattern's cell: one by one where few of them cover an
// area, or as one period of the lattice rasterised at the device's resolution, to be
// repeated by a brush, where many do. The lattice steps are taken as their sizes, so a
// negative step gives the same lattice as a positive one.
class TkvTileRaster {
 public:
  // Copies of the cell that overlap one period (when the box is larger than a step).
  static constexpr int kMaxCopiesPerSide = 8;
  // Pixels of one rasterised period.
  static constexpr int64_t kMaxCellPixels = int64_t{1} << 22;

  // nesting: that of the canvases the copies are drawn on.
  TkvTileRaster(const TkvTilePaint& tile, const QTransform& patternToDevice, bool antiAlias,
                int nesting);

  // False for a lattice that cannot be drawn (a step of no size, a matrix that flattens).
  bool Drawable() const { return FDrawable; }
  // How many copies reach the device rectangle area (a very large number means many).
  double CopiesOver(const QRect& area) const;
  // Draws every copy that reaches image, whose top left pixel is origin on the device.
  void DrawCopies(QImage& image, QPoint origin) const;
  // The size in whole pixels of one period of the lattice at about the device's resolution.
  QSize CellSize() const;
  // One period drawn at size (ARGB32 premultiplied); its content depends on the size only.
  QImage Cell(QSize size) const;
  // The transform that repeats a period drawn at size in place on the device, over area.
  QTransform CellToDevice(QSize size, const QRect& area) const;

 private:
  // The copies whose box reaches the pattern-space rectangle, as index ranges.
  void CopyRange(const QRectF& reach, int64_t& i0, int64_t& i1, int64_t& j0, int64_t& j1) const;
  void DrawCopy(QImage& image, int64_t i, int64_t j, const QTransform& patternToImage) const;

  const TkvTilePaint& FTile;
  QTransform FPatternToDevice;
  bool FAntiAlias;
  int FNesting;
  double FXStep, FYStep;
  bool FDrawable;
  bool FClipToBox;
};
