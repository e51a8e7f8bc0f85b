#pragma once

#include <QTransform>

#include <memory>

#include "platform/ShadingPaint.h"

class TkvPDShading;

// Turns a shading of a document into a paint the canvases rasterise: its geometry, and
// its colours evaluated once (along t, over a grid, or at the mesh's corners).
class TkvShadingPaintBuilder {
 public:
  // Samples along t, and per side of a function shading's grid.
  static constexpr int kTableSize = 1024;
  static constexpr int kGridSize = 128;

  // withBackground: the shading fills a pattern, where /Background counts.
  static std::shared_ptr<const TkvShadingPaint> Build(const TkvPDShading& shading,
                                                      bool withBackground);
  // The paint's space to the shading's space: a function shading's /Matrix.
  static QTransform PaintToShading(const TkvPDShading& shading);
};
