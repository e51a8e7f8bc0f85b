#pragma once

#include <QImage>
#include <QSize>

// Page-sized images whose memory the kernel maps in few, large steps.
//
// A fresh image of a few hundred kilobytes or more is otherwise mapped one 4 KiB page at a
// time as it is first painted: a fault for each, which on a virtual or busy machine costs
// longer than painting an ordinary page. These images start on a page boundary (a huge-page
// boundary from 2 MiB), their whole 2 MiB stretches are backed by huge pages where the kernel
// allows it, and the rest is mapped in one call before painting. They take no more memory
// than an ordinary image of their size.
class TkvPageImageMemory {
 public:
  static constexpr qsizetype kSmallPage = 4096;
  static constexpr qsizetype kHugePageBytes = qsizetype{2} << 20;
  // Smaller images are allocated as Qt allocates them: their memory is most often reused
  // from earlier allocations, already mapped.
  static constexpr qsizetype kMapEarlyBytes = qsizetype{256} << 10;

  // An image of size and format, its pixels uninitialised; a null image when the size is
  // empty or the memory cannot be had.
  static QImage NewImage(QSize size, QImage::Format format);
};
