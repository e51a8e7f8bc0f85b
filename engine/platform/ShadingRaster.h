#pragma once

#include <QImage>
#include <QTransform>

#include "platform/ShadingPaint.h"

// Rasterises a shading paint into an image at the image's own resolution: every pixel
// inside the shading gets its colour, the rest stays as it was. The work grows with the
// image's area and the number of triangles and patches, which are subdivided no finer
// than the pixels need within a fixed budget.
class TkvShadingRaster {
 public:
  // Triangles that patches are cut into, over one whole paint.
  static constexpr int64_t kPatchTriangleBudget = int64_t{4} << 20;
  // Pixels that triangles may visit, as a multiple of the image's area (plus a start):
  // meshes cover each pixel a few times at most, so a mesh of huge overlapping triangles
  // stops when it has painted the image this many times over.
  static constexpr int64_t kPixelBudgetPerArea = 32;
  static constexpr int64_t kPixelBudgetStart = int64_t{1} << 20;

  // image is ARGB32 premultiplied; toImage takes the paint's space to image pixels.
  TkvShadingRaster(const TkvShadingPaint& paint, const QTransform& toImage, QImage& image)
      : FPaint(paint),
        FToImage(toImage),
        FImage(image),
        FPixelBudget(kPixelBudgetStart +
                     kPixelBudgetPerArea * static_cast<int64_t>(image.width()) * image.height()) {}

  void Draw();

 private:
  struct TCorner {
    double X, Y;
    TkvShadingPaint::TColor Color;
  };

  void DrawAxial();
  void DrawRadial();
  void DrawGrid();
  void DrawTriangles();
  void DrawPatches();
  // The parameter of the radial shading at a point, or false where no circle passes.
  bool RadialParameter(double x, double y, double& s) const;
  void FillTriangle(const TCorner& a, const TCorner& b, const TCorner& c);
  bool OverBudget() const { return FPixelBudget < 0; }
  QRgb TableColor(double t) const;
  QRgb CornerColor(const TkvShadingPaint::TColor& color) const;
  // The colour at s along the shading, extended or not; false outside.
  bool ParameterColor(double s, QRgb& color) const;
  void FillBackground();

  const TkvShadingPaint& FPaint;
  QTransform FToImage;
  QImage& FImage;
  int64_t FPixelBudget = 0;
};
