/*
 * Lays a finished layer image on a painter's device, after an optional pass that scales it by mask
 * coverage. Modes with a Qt composition mode go to QPainter; the last four modes are mixed by
 * hand, on colours divided by their alpha, when the device is a QImage whose pixels can be written
 * where they lie. A mask has to be applied before Composite, which reads the layer's pixels as
 * they are then. Nothing is kept between calls.
 */
#include "platform/LayerCompositor.h"

#include <algorithm>
#include <array>

namespace {

struct TRgb {
  double R, G, B;
};

double Lum(const TRgb& c) {
  return 0.3 * c.R + 0.59 * c.G + 0.11 * c.B;
}

// Brings a colour pushed out of range by a change of luminosity back, keeping that
// luminosity.
TRgb ClipColor(TRgb c) {
  double l = Lum(c);
  double low = std::min({c.R, c.G, c.B}), high = std::max({c.R, c.G, c.B});
  // Moves the channels toward l by one common factor, which keeps the luminosity because the
  // weights in Lum add up to 1.
  auto toward = [&](double k) { c = {l + (c.R - l) * k, l + (c.G - l) * k, l + (c.B - l) * k}; };
  // With l = 0.3 and low = -0.1 the factor is 0.75, and the lowest channel lands on 0.3 - 0.4 *
  // 0.75 = 0. The test l > low keeps the divisor above zero.
  if (low < 0 && l > low) toward(l / (l - low));
  if (high > 1 && high > l) toward((1 - l) / (high - l));
  return c;
}

TRgb SetLum(TRgb c, double l) {
  double d = l - Lum(c);
  return ClipColor({c.R + d, c.G + d, c.B + d});
}

double Sat(const TRgb& c) {
  return std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B});
}

// Sorts pointers to the channels of c, so the writes below reach the right channel whatever their
// order. For (0.2, 0.5, 0.8) and s = 0.3 the result is (0, 0.15, 0.3). A gray has no spread to
// scale and becomes black, to which SetLum then gives a luminosity.
TRgb SetSat(TRgb c, double s) {
  std::array<double*, 3> order = {&c.R, &c.G, &c.B};
  std::sort(order.begin(), order.end(), [](double* a, double* b) { return *a < *b; });
  double& low = *order[0];
  double& mid = *order[1];
  double& high = *order[2];
  if (high > low) {
    // Needs the old high, so it comes before high is overwritten.
    mid = (mid - low) * s / (high - low);
    high = s;
  } else {
    mid = high = 0;
  }
  low = 0;
  return c;
}

TRgb Blend(TkvBlendMode mode, const TRgb& backdrop, const TRgb& source) {
  switch (mode) {
    case TkvBlendMode::Hue:
      return SetLum(SetSat(source, Sat(backdrop)), Lum(backdrop));
    case TkvBlendMode::Saturation:
      return SetLum(SetSat(backdrop, Sat(source)), Lum(backdrop));
    case TkvBlendMode::Color:
      return SetLum(source, Lum(backdrop));
    case TkvBlendMode::Luminosity:
      return SetLum(backdrop, Lum(source));
    default:
      return source;
  }
}

QPainter::CompositionMode QtMode(TkvBlendMode mode) {
  switch (mode) {
    case TkvBlendMode::Multiply:
      return QPainter::CompositionMode_Multiply;
    case TkvBlendMode::Screen:
      return QPainter::CompositionMode_Screen;
    case TkvBlendMode::Overlay:
      return QPainter::CompositionMode_Overlay;
    case TkvBlendMode::Darken:
      return QPainter::CompositionMode_Darken;
    case TkvBlendMode::Lighten:
      return QPainter::CompositionMode_Lighten;
    case TkvBlendMode::ColorDodge:
      return QPainter::CompositionMode_ColorDodge;
    case TkvBlendMode::ColorBurn:
      return QPainter::CompositionMode_ColorBurn;
    case TkvBlendMode::HardLight:
      return QPainter::CompositionMode_HardLight;
    case TkvBlendMode::SoftLight:
      return QPainter::CompositionMode_SoftLight;
    case TkvBlendMode::Difference:
      return QPainter::CompositionMode_Difference;
    case TkvBlendMode::Exclusion:
      return QPainter::CompositionMode_Exclusion;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// Relies on the order of TkvBlendMode: Hue and whatever follows it count as non-separable.
bool NonSeparable(TkvBlendMode mode) {
  return mode >= TkvBlendMode::Hue;
}

int Byte(double v) {
  return static_cast<int>(std::clamp(v * 255 + 0.5, 0.0, 255.0));
}

}  // namespace

void TkvLayerCompositor::ApplyMask(QImage& layer, const QImage& mask) {
  if (layer.size() != mask.size() || layer.format() != QImage::Format_ARGB32_Premultiplied ||
      mask.format() != QImage::Format_Grayscale8) {
    return;
  }
  for (int y = 0; y < layer.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
    const uchar* coverage = mask.constScanLine(y);
    for (int x = 0; x < layer.width(); ++x) {
      int m = coverage[x];
      // Full coverage would leave the pixel as it is. Otherwise alpha is scaled with the colours,
      // so the pixel stays premultiplied: 200 under coverage 128 gives 25727 / 255 = 100.
      if (m == 255) continue;
      QRgb p = line[x];
      auto scale = [m](int v) { return (v * m + 127) / 255; };
      line[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), scale(qAlpha(p)));
    }
  }
}

void TkvLayerCompositor::Composite(QPainter& target, const QImage& layer, QPoint origin,
                                   TkvBlendMode mode, double opacity) {
  if (NonSeparable(mode) && BlendPixels(target, layer, origin, mode, opacity)) return;
  target.save();
  // origin is in device pixels, so the painter's own transform must not apply.
  target.setTransform(QTransform());
  target.setOpacity(opacity);
  target.setCompositionMode(NonSeparable(mode) ? QPainter::CompositionMode_SourceOver
                                               : QtMode(mode));
  target.drawImage(origin, layer);
  target.restore();
}

// Works the blend out pixel by pixel on an image below that can be written in place.
bool TkvLayerCompositor::BlendPixels(QPainter& target, const QImage& layer, QPoint origin,
                                     TkvBlendMode mode, double opacity) {
  QPaintDevice* device = target.device();
  if (!device || device->devType() != QInternal::Image) return false;
  auto& below = *static_cast<QImage*>(device);
  QImage::Format format = below.format();
  bool opaque = format == QImage::Format_RGB32;
  // On a shared image scanLine would copy the pixels first, and the blend would go into the copy.
  if (!below.isDetached() || (!opaque && format != QImage::Format_ARGB32_Premultiplied)) {
    return false;
  }
  // Cut to the image so that neither buffer is read outside its rows: with origin.x() = -3, x
  // starts at 0 and reads layer column 3.
  QRect area = QRect(origin, layer.size()) & below.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y - origin.y()));
    auto* line = reinterpret_cast<QRgb*>(below.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      QRgb s = source[x - origin.x()];
      double as = qAlpha(s) / 255.0 * opacity;
      // Also keeps sa above zero for the divisions below.
      if (as <= 0) continue;
      QRgb b = line[x];
      double ab = opaque ? 1.0 : qAlpha(b) / 255.0;
      double sa = qAlpha(s) / 255.0;
      TRgb cs{qRed(s) / 255.0 / sa, qGreen(s) / 255.0 / sa, qBlue(s) / 255.0 / sa};
      TRgb cb = ab > 0 ? TRgb{qRed(b) / 255.0 / ab, qGreen(b) / 255.0 / ab, qBlue(b) / 255.0 / ab}
                       : TRgb{0, 0, 0};
      TRgb mixed = Blend(mode, cb, cs);
      // Premultiplied: what shows of the backdrop, of the source alone, and of the blend.
      auto channel = [&](double backdrop, double alone, double blended) {
        return (1 - as) * backdrop * ab + as * ((1 - ab) * alone + ab * blended);
      };
      // Two half-opaque pixels give 0.5 + 0.5 - 0.25 = 0.75.
      double alpha = as + ab - as * ab;
      line[x] = qRgba(Byte(channel(cb.R, cs.R, mixed.R)), Byte(channel(cb.G, cs.G, mixed.G)),
                      Byte(channel(cb.B, cs.B, mixed.B)), opaque ? 255 : Byte(alpha));
    }
  }
  return true;
}
