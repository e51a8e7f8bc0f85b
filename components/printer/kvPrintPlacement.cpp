#include "kvPrintPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;

// A page size read from a file may be anything; a placement stays within what a painter can
// take.
int DevicePixels(double value) {
  constexpr double kLimit = 1 << 24;
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, 0.0, kLimit)));
}

}  // namespace

TkvPrintPlacement TkvPrintPlacement::Place(QSizeF pagePoints, QSize printable, double dpiX,
                                           double dpiY, TkvPDFPageScaling scaling, bool autoRotate,
                                           bool paperLandscape) {
  const double width = pagePoints.width(), height = pagePoints.height();
  if (scaling == TkvPDFPageScaling::psNone) {
    return {0, QRect(0, 0, DevicePixels(width * dpiX / kPointsPerInch),
                     DevicePixels(height * dpiY / kPointsPerInch))};
  }
  const bool turn = autoRotate && (paperLandscape ? width < height : width > height);
  // The page's natural size on the device, across and down the sheet once turned.
  const double across = (turn ? height : width) * dpiX / kPointsPerInch;
  const double down = (turn ? width : height) * dpiY / kPointsPerInch;
  if (!(across > 0) || !(down > 0) || printable.isEmpty()) {
    return {turn ? -90 : 0,
            QRect(0, 0, std::max(printable.width(), 0), std::max(printable.height(), 0))};
  }
  const double scale = std::min(printable.width() / across, printable.height() / down);
  const int targetWidth = std::min(DevicePixels(across * scale), printable.width());
  const int targetHeight = std::min(DevicePixels(down * scale), printable.height());
  return {turn ? -90 : 0,
          QRect((printable.width() - targetWidth) / 2, (printable.height() - targetHeight) / 2,
                targetWidth, targetHeight)};
}
