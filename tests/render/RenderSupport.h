#pragma once

#include <QImage>

#include <memory>
#include <string>

#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

// A document loaded from bytes and rendered by the component into images.
class RenderedDocument {
 public:
  explicit RenderedDocument(const std::string& pdf);

  TkvPDFDocument& Document() { return FDocument; }
  // Page page at dpi through a recording replayed into an image of the page's size.
  QImage Recorded(int page, double dpi, int rotation = 0);
  // The same painted straight, without a recording.
  QImage Direct(int page, double dpi, int rotation = 0);

 private:
  QImage Blank(int page, double dpi, int rotation);

  TkvPDFDocument FDocument;
};

// The colour of pixel (x, y) as "r,g,b".
std::string Rgb(const QImage& image, int x, int y);
