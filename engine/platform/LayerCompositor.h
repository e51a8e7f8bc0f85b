#pragma once

#include <QImage>
#include <QPainter>

#include "platform/LayerBlend.h"

// Puts a layer down on what lies below it: through a soft mask's coverage, at an opacity,
// in a blend mode. The separable modes are Qt's composition modes; the four modes of hue,
// saturation and luminosity are worked out pixel by pixel where the pixels below can be
// read (an image), and fall back to Normal elsewhere.
class TkvLayerCompositor {
 public:
  // Scales every pixel of layer (ARGB32 premultiplied) by the coverage of mask (8-bit
  // gray, the same size).
  static void ApplyMask(QImage& layer, const QImage& mask);
  // Draws layer (ARGB32 premultiplied) with its top left at origin on target's device.
  static void Composite(QPainter& target, const QImage& layer, QPoint origin, TkvBlendMode mode,
                        double opacity);

 private:
  static bool BlendPixels(QPainter& target, const QImage& layer, QPoint origin, TkvBlendMode mode,
                          double opacity);
};
