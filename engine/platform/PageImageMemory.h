#pragma once

#include <QImage>
#include <QSize>

// Page images on early-mapped memory (TkvEarlyMappedMemory): a fresh page image would otherwise
// be mapped a 4 KiB fault at a time as it is first painted, which on a virtual or busy machine
// costs longer than painting an ordinary page.
class TkvPageImageMemory {
 public:
  // An image of size and format, its pixels uninitialised; a null image when the size is
  // empty or the memory cannot be had.
  static QImage NewImage(QSize size, QImage::Format format);
};
