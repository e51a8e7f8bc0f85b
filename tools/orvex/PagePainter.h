#pragma once

#include <QImage>

#include "RenderSettings.h"

class TkvPDFDocument;

// Paints pages of a document into one image, reused from page to page while the size stays.
class PagePainter {
 public:
  explicit PagePainter(const RenderSettings& settings) : FSettings(settings) {}

  // Page page of document, the size of the page at the resolution (turned), white behind.
  // The engine's exceptions pass through.
  const QImage& Paint(TkvPDFDocument& document, int page);

 private:
  const RenderSettings& FSettings;
  QImage FImage;
};
