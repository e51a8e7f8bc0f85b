#include "platform/TileRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/PageImageMemory.h"
#include "platform/PageRecording.h"
#include "platform/PainterCanvas.h"

namespace {

// Indices beyond this are not drawn: a lattice that far out is not a picture anyone made.
constexpr double kMaxIndex = 1e9;

int64_t Index(double value) {
  return static_cast<int64_t>(std::clamp(value, -kMaxIndex, kMaxIndex));
}

}  // namespace

TkvTileRaster::TkvTileRaster(const TkvTilePaint& tile, const QTransform& patternToDevice,
                             bool antiAlias, int nesting)
    : FTile(tile),
      FPatternToDevice(patternToDevice),
      FAntiAlias(antiAlias),
      FNesting(nesting),
      FXStep(std::fabs(tile.XStep)),
      FYStep(std::fabs(tile.YStep)) {
  FDrawable = tile.Cell && std::isfinite(FXStep) && std::isfinite(FYStep) && FXStep > 0 &&
              FYStep > 0 && patternToDevice.isInvertible() && tile.BBox.isValid();
  // A clip's smoothed edge would meet the smoothed edges of what the cell paints along the
  // box and leave seams between copies; a cell that keeps inside its box needs no clip.
  FClipToBox = FDrawable && !tile.BBox.contains(tile.Cell->PaintedBounds());
}

void TkvTileRaster::CopyRange(const QRectF& reach, int64_t& i0, int64_t& i1, int64_t& j0,
                              int64_t& j1) const {
  const QRectF& box = FTile.BBox;
  i0 = Index(std::ceil((reach.left() - box.right()) / FXStep));
  i1 = Index(std::floor((reach.right() - box.left()) / FXStep));
  j0 = Index(std::ceil((reach.top() - box.bottom()) / FYStep));
  j1 = Index(std::floor((reach.bottom() - box.top()) / FYStep));
}

double TkvTileRaster::CopiesOver(const QRect& area) const {
  if (!FDrawable) return 0;
  QRectF reach = FPatternToDevice.inverted().mapRect(QRectF(area));
  int64_t i0, i1, j0, j1;
  CopyRange(reach, i0, i1, j0, j1);
  if (i1 < i0 || j1 < j0) return 0;
  return static_cast<double>(i1 - i0 + 1) * static_cast<double>(j1 - j0 + 1);
}

void TkvTileRaster::DrawCopy(QImage& image, int64_t i, int64_t j,
                             const QTransform& patternToImage) const {
  QPainter painter(&image);
  QTransform place =
      QTransform::fromTranslate(static_cast<double>(i) * FXStep, static_cast<double>(j) * FYStep) *
      patternToImage;
  TkvPainterCanvas canvas(painter, place, FAntiAlias, FNesting);
  if (FClipToBox) {
    QPainterPath box;
    box.addRect(FTile.BBox);
    canvas.ClipPath(box, QTransform(), Qt::ReplaceClip);
  }
  FTile.Cell->Replay(canvas);
}

void TkvTileRaster::DrawCopies(QImage& image, QPoint origin) const {
  if (!FDrawable) return;
  QTransform patternToImage =
      FPatternToDevice * QTransform::fromTranslate(-origin.x(), -origin.y());
  QRectF reach = patternToImage.inverted().mapRect(QRectF(0, 0, image.width(), image.height()));
  int64_t i0, i1, j0, j1;
  CopyRange(reach, i0, i1, j0, j1);
  for (int64_t j = j0; j <= j1; ++j) {
    for (int64_t i = i0; i <= i1; ++i) DrawCopy(image, i, j, patternToImage);
  }
}

QSize TkvTileRaster::CellSize() const {
  if (!FDrawable) return {};
  // The period's sides as long as their images on the device, within the pixel bound.
  double across = FXStep * std::hypot(FPatternToDevice.m11(), FPatternToDevice.m12());
  double down = FYStep * std::hypot(FPatternToDevice.m21(), FPatternToDevice.m22());
  double width = std::clamp(std::round(across), 1.0, 16384.0);
  double height = std::clamp(std::round(down), 1.0, 16384.0);
  if (width * height > kMaxCellPixels) {
    double shrink = std::sqrt(kMaxCellPixels / (width * height));
    width = std::max(1.0, std::floor(width * shrink));
    height = std::max(1.0, std::floor(height * shrink));
  }
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

QImage TkvTileRaster::Cell(QSize size) const {
  if (!FDrawable || size.isEmpty()) return {};
  QImage image = TkvPageImageMemory::NewImage(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QTransform patternToImage = QTransform::fromScale(size.width() / FXStep, size.height() / FYStep);
  // The copies whose box reaches into the period, a few on each side at most.
  int64_t i0, i1, j0, j1;
  CopyRange(QRectF(0, 0, FXStep, FYStep), i0, i1, j0, j1);
  i1 = std::min(i1, i0 + kMaxCopiesPerSide - 1);
  j1 = std::min(j1, j0 + kMaxCopiesPerSide - 1);
  for (int64_t j = j0; j <= j1; ++j) {
    for (int64_t i = i0; i <= i1; ++i) DrawCopy(image, i, j, patternToImage);
  }
  return image;
}

QTransform TkvTileRaster::CellToDevice(QSize size, const QRect& area) const {
  const QTransform& m = FPatternToDevice;
  if (m.m12() == 0 && m.m21() == 0) {
    // An upright lattice whose period, rounded to whole pixels, drifts by less than a
    // pixel over the area is repeated pixel for pixel from a whole pixel, so that the
    // copies stay as sharp as the period.
    double across = FXStep * std::fabs(m.m11()), down = FYStep * std::fabs(m.m22());
    double drift = std::max(std::fabs(size.width() - across) * area.width() / across,
                            std::fabs(size.height() - down) * area.height() / down);
    if (drift < 1) {
      return QTransform(m.m11() < 0 ? -1 : 1, 0, 0, m.m22() < 0 ? -1 : 1, std::round(m.dx()),
                        std::round(m.dy()));
    }
  }
  return QTransform::fromScale(FXStep / size.width(), FYStep / size.height()) * m;
}
