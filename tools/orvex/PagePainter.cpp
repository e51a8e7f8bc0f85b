#include "PagePainter.h"

#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "kvPDFDoc.h"
#include "platform/PageImageMemory.h"

namespace {

// A page's size comes from the file: its image may take at most half the machine's memory,
// so that a page box of a few metres at a high resolution is refused rather than filling it.
int64_t MaxPagePixels() {
  const int64_t pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  constexpr int64_t kBytesPerPixel = 4, kUnknown = int64_t{1} << 30;
  if (pages <= 0 || pageSize <= 0) return kUnknown;
  return pages / 2 * pageSize / kBytesPerPixel;
}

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
    if (int64_t{pixelsWide} * pixelsHigh > MaxPagePixels()) {
      throw std::runtime_error("the page is too large at this resolution");
    }
    FImage = TkvPageImageMemory::NewImage(QSize(pixelsWide, pixelsHigh), QImage::Format_RGB32);
    if (FImage.isNull()) throw std::runtime_error("the page is too large at this resolution");
  }
  QPainter painter(&FImage);
  if (FSettings.Recorded) {
    document.DrawPageRecording(painter, document.RecordPage(page, dpi, dpi), FSettings.Rotation,
                               pixelsWide, pixelsHigh);
  } else {
    document.RenderPageDirect(painter, page, dpi, dpi, FSettings.Rotation);
  }
  return FImage;
}
