#include "RenderSupport.h"

#include <QPainter>

#include <cmath>

RenderedDocument::RenderedDocument(const std::string& pdf) {
  TkvMemoryDataStream data{std::string_view(pdf)};
  FDocument.LoadFromStream(data);
}

QImage RenderedDocument::Blank(int page, double dpi, int rotation) {
  double width = 0, height = 0;
  FDocument.GetPageSize(page, TkvMeasurementUnit::muPoints, width, height);
  if (rotation % 180) std::swap(width, height);
  QImage image(static_cast<int>(std::ceil(width * dpi / 72 - 0.01)),
               static_cast<int>(std::ceil(height * dpi / 72 - 0.01)), QImage::Format_RGB32);
  image.fill(Qt::black);  // the renderer must paint every pixel
  return image;
}

QImage RenderedDocument::Recorded(int page, double dpi, int rotation) {
  QImage image = Blank(page, dpi, rotation);
  TkvMemoryDataStream picture;
  FDocument.RenderPageToMetafile(picture, page, dpi, dpi);
  QPainter painter(&image);
  FDocument.DrawPageMetafile(painter, picture, rotation, image.width(), image.height());
  return image;
}

QImage RenderedDocument::Direct(int page, double dpi, int rotation) {
  QImage image = Blank(page, dpi, rotation);
  QPainter painter(&image);
  FDocument.RenderPageDirect(painter, page, dpi, dpi, rotation);
  return image;
}

std::string Rgb(const QImage& image, int x, int y) {
  QRgb p = image.pixel(x, y);
  return std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p));
}
