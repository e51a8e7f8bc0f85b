#include "PagePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

namespace {

// Pixels for a length in points at dpi: the covering whole number of pixels.
int Pixels(double points, double dpi) {
  return std::max(1, static_cast<int>(std::ceil(points * dpi / 72 - 0.01)));
}

}  // namespace

const QImage& PagePainter::Paint(TkvPDFDocument& document, int page) {
  double width = 0, height = 0;
  document.GetPageSize(page, TkvMeasurementUnit::muPoints, width, height);
  const double dpi = FSettings.Dpi;
  bool turned = FSettings.Rotation % 180 == 90;
  int pixelsWide = Pixels(turned ? height : width, dpi);
  int pixelsHigh = Pixels(turned ? width : height, dpi);
  if (FImage.width() != pixelsWide || FImage.height() != pixelsHigh) {
    FImage = QImage();  // the old page's pixels go before the new ones are taken
    FImage = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
    if (FImage.isNull()) throw std::runtime_error("the page is too large at this resolution");
  }
  QPainter painter(&FImage);
  if (FSettings.Direct) {
    document.RenderPageDirect(painter, page, dpi, dpi, FSettings.Rotation);
  } else {
    TkvMemoryDataStream picture;
    document.RenderPageToMetafile(picture, page, dpi, dpi);
    document.DrawPageMetafile(painter, picture, FSettings.Rotation, pixelsWide, pixelsHigh);
  }
  return FImage;
}
