#pragma once

#include <QRectF>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <vector>

class TkvPageRecording;

// How a layer's colours combine with what lies below it: the separable modes, then the
// four that work on hue, saturation and luminosity.
enum class TkvBlendMode : uint8_t {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
};

// A soft mask ready to be drawn at any resolution: its group recorded in the page's pixels,
// and how that picture becomes coverage: its luminosity over an opaque backdrop colour,
// or its alpha, then a transfer table.
struct TkvSoftMaskPaint {
  std::shared_ptr<const TkvPageRecording> Content;
  // Page pixels the content may reach; outside, the mask is what the backdrop alone gives.
  // An empty rectangle: anywhere.
  QRectF Bounds;
  bool Luminosity = true;
  QRgb Backdrop = 0xFF000000;
  // 256 entries, or empty for the identity.
  std::vector<uint8_t> Transfer;
};

// How a layer is put down: its blend mode, its opacity and the soft mask it goes through.
struct TkvLayerBlend {
  TkvBlendMode Mode = TkvBlendMode::Normal;
  double Opacity = 1;
  std::shared_ptr<const TkvSoftMaskPaint> Mask;
};
