#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "content/PDRenderSettings.h"

class TkvPDContents;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDPage;
class TkvPDResource;

// Renders the pages of one document on devices: the one way a page's content reaches a
// device, for the viewer, the printer, text extraction and the command-line tool alike.
// It keeps the parsed contents and the resource objects (fonts, images, colour spaces) of
// the last few pages it rendered, so that a page drawn again soon costs no parsing, while
// a long document's memory stays bounded. Like its document, it belongs to one thread.
class TkvPDPageRenderer {
 public:
  // Pages whose render objects are kept after they were rendered.
  static constexpr size_t kKeptPages = 4;

  explicit TkvPDPageRenderer(TkvPDDocument& document);
  ~TkvPDPageRenderer();
  TkvPDPageRenderer(const TkvPDPageRenderer&) = delete;
  TkvPDPageRenderer& operator=(const TkvPDPageRenderer&) = delete;

  // Renders page on device: asks the device to accept the page, sets up the page state for
  // the turn (settings plus the page's /Rotate) and resolution, runs every content stream
  // and, when asked, draws the annotations. Raises ExBadPage for a malformed page box or
  // /Rotate; errors inside content streams end the stream they occur in.
  void Render(TkvPDPage& page, TkvPDExportDevice& device, const TkvPDRenderSettings& settings);
  // The resource object of page, made on first use (nullptr for a page without resources).
  TkvPDResource* Resources(TkvPDPage& page);
  // Drops every kept render object.
  void Clear();

 private:
  struct TPageObjects;

  TPageObjects& ObjectsOf(TkvPDPage& page);
  TkvPDContents* Contents(TkvPDPage& page);

  TkvPDDocument& FDocument;
  // Most recently used last.
  std::deque<std::unique_ptr<TPageObjects>> FPages;
};
