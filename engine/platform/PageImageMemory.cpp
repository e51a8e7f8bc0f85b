#include "platform/PageImageMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void FreeBuffer(void* buffer) {
  std::free(buffer);
}

// Asks for huge pages over the whole 2 MiB stretches of [buffer, buffer + bytes), then maps
// every page of it now. Either request may be refused (an older kernel, huge pages turned off):
// the pages are then mapped on first touch as usual.
void MapEarly(uchar* buffer, size_t bytes) {
  const size_t huge = static_cast<size_t>(TkvPageImageMemory::kHugePageBytes);
  const size_t page = static_cast<size_t>(TkvPageImageMemory::kSmallPage);
#ifdef MADV_HUGEPAGE
  if (size_t whole = bytes / huge * huge) madvise(buffer, whole, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(buffer, (bytes + page - 1) / page * page, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

QImage TkvPageImageMemory::NewImage(QSize size, QImage::Format format) {
  if (size.isEmpty()) return QImage();
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  // Rows are 32-bit aligned, as Qt's own images are.
  const int64_t rowBytes = (static_cast<int64_t>(size.width()) * depth + 31) / 32 * 4;
  if (rowBytes > std::numeric_limits<int>::max() || rowBytes * size.height() < kMapEarlyBytes) {
    return QImage(size, format);
  }
  const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(size.height());
  const size_t alignment = bytes >= static_cast<size_t>(kHugePageBytes)
                               ? static_cast<size_t>(kHugePageBytes)
                               : static_cast<size_t>(kSmallPage);
  void* buffer = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
  if (!buffer) return QImage();
  MapEarly(static_cast<uchar*>(buffer), bytes);
  return QImage(static_cast<uchar*>(buffer), size.width(), size.height(),
                static_cast<qsizetype>(rowBytes), format, FreeBuffer, buffer);
}
