#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/Object.h"
#include "content/PDContentStream.h"

class TkvPDBaseObject;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDPage;
class TkvPDRect;

// A page's /Contents: one content stream or an array of them, run one after the other
// with one state that passes from each stream to the next.
class TkvPDContents : public TkvObject {
 public:
  TkvPDContents(TkvPDBaseObject* contents, TkvPDDocument* document, TkvPDPage* page);
  ~TkvPDContents() override;

  // The number of streams: the array's length for an array, else 1.
  int StreamCount() const;
  // Runs every stream on device, then (when asked) draws the page's annotations.
  // region is (left, bottom, right, top) in user space; pageBox the page's crop box.
  void Render(TkvPDExportDevice& device, int pageNumber, double dpiX, double dpiY, int rotation,
              const std::array<double, 4>& region, const TkvPDRect* pageBox, bool drawAnnotations);

 private:
  void CreateStreams();

  TkvPDBaseObject* FContents;
  TkvPDDocument* FDocument;
  TkvPDPage* FPage;
  bool FCreated = false;
  std::vector<std::unique_ptr<TkvPDContentStream>> FStreams;
};
