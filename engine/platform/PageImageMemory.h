#pragma once

#include <QImage>
#include <QSize>

// Page-sized images whose memory the kernel maps in few, large steps.
//
// A fresh page image of a few megabytes is otherwise mapped one 4 KiB page at a time as it is
// first painted: a fault for each, which on a virtual or busy machine costs longer than
// painting an ordinary page. These images start on a huge-page boundary, their whole 2 MiB
// stretches are backed by huge pages where the kernel allows it, and the rest is mapped in
// one call before painting. They take no more memory than an ordinary image of their size.
class TkvPageImageMemory {
 public:
  // Smaller images are allocated as Qt allocates them: a huge page would not fit.
  static constexpr qsizetype kHugePageBytes = qsizetype{2} << 20;

  // An image of size and format, its pixels uninitialised; a null image when the size is
  // empty or the memory cannot be had.
  static QImage NewImage(QSize size, QImage::Format format);
};
