/*
 * Makes page images, small ones and those with over-long rows through Qt, the others on a block
 * that the image itself frees through its cleanup function.
 */
#include "platform/PageImageMemory.h"

#include <cstdint>
#include <limits>

#include "base/EarlyMappedMemory.h"

QImage TkvPageImageMemory::NewImage(QSize size, QImage::Format format) {
  if (size.isEmpty()) return QImage();
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  // Rows are 32-bit aligned, as Qt's own images are.
  const int64_t rowBytes = (static_cast<int64_t>(size.width()) * depth + 31) / 32 * 4;
  const int64_t bytes = rowBytes * size.height();
  if (rowBytes > std::numeric_limits<int>::max() ||
      bytes < static_cast<int64_t>(TkvEarlyMappedMemory::kMapEarlyBytes)) {
    return QImage(size, format);  // Qt checks the size and allocates as it does
  }
  void* block = TkvEarlyMappedMemory::Allocate(static_cast<size_t>(bytes));
  if (!block) return QImage();
  QImage image(static_cast<uchar*>(block), size.width(), size.height(),
               static_cast<qsizetype>(rowBytes), format, TkvEarlyMappedMemory::Free, block);
  // A null image has taken no ownership of block, so it is freed here; otherwise the last copy of
  // the image frees it.
  if (image.isNull()) TkvEarlyMappedMemory::Free(block);
  return image;
}
