#include "devices/DrawablePixels.h"

#include <cstring>
#include <utility>

namespace {

using TBytes = TkvImagePixels::TBytes;
using TFormat = TkvImagePixels::TFormat;

void Premultiply(TkvImagePixels& pixels) {
  for (int y = 0; y < pixels.Height; ++y) {
    uint8_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.Width; ++x) {
      QRgb argb;
      std::memcpy(&argb, row + static_cast<size_t>(x) * 4, sizeof argb);
      argb = qPremultiply(argb);
      std::memcpy(row + static_cast<size_t>(x) * 4, &argb, sizeof argb);
    }
  }
}

QImage::Format QtFormat(TFormat format) {
  switch (format) {
    case TFormat::fmGray8:
      return QImage::Format_Grayscale8;
    case TFormat::fmRGB32:
      return QImage::Format_RGB32;
    case TFormat::fmARGB32:
      return QImage::Format_ARGB32_Premultiplied;
  }
  return QImage::Format_Invalid;
}

}  // namespace

QImage DrawablePixels(TkvImagePixels& pixels) {
  if (pixels.Width <= 0 || pixels.Height <= 0 ||
      pixels.Bytes.size() < static_cast<size_t>(pixels.Stride) * pixels.Height) {
    return QImage();
  }
  if (pixels.Format == TFormat::fmARGB32) Premultiply(pixels);
  auto* bytes = new TBytes(std::move(pixels.Bytes));
  pixels.Bytes = TBytes();
  QImage image(
      bytes->data(), pixels.Width, pixels.Height, pixels.Stride, QtFormat(pixels.Format),
      [](void* owned) { delete static_cast<TBytes*>(owned); }, bytes);
  if (image.isNull()) delete bytes;
  return image;
}
