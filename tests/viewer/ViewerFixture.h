#pragma once

#include <QSize>

#include <memory>
#include <string>
#include <vector>

#include "kvPDFDoc.h"
#include "kvPDFViewer.h"

// Documents written for the viewer tests.
namespace ViewerDocuments {

// One page per media box ("[0 0 612 792]"), each with a little text and line art.
std::string Pages(const std::vector<std::string>& mediaBoxes);
// count US-Letter pages.
std::string LetterPages(int count);
// count pages under a page tree of nested nodes, sharing one content stream.
std::string ManyPages(int count, const std::string& mediaBox = "[0 0 612 792]");
// A tree that claims count pages but holds one: the others cannot be rendered.
std::string ClaimedPages(const std::string& count);
// One US-Letter page with a black 20 × 20 point square whose top-left corner is 72 points
// from the page's left and top edges.
std::string MarkedPage();

}  // namespace ViewerDocuments

// A shown viewer whose client area has a given size, bound to a document opened from bytes.
class ViewerFixture {
 public:
  struct TOptions {
    QSize Client{948, 600};
    // Negative: keep the viewer's default zoom type (fit width); else a custom zoom.
    double Zoom = 100;
    int DPI = 110;
    TkvRotationAngle Rotation = TkvRotationAngle::ra0;
    bool Activate = true;
  };

  explicit ViewerFixture(const std::string& pdf);
  ViewerFixture(const std::string& pdf, const TOptions& options);

  TkvPDFDocument& Document() { return *FDocument; }
  TkvPDFViewer& Viewer() { return *FViewer; }
  TkvPageManager& Manager() { return FViewer->PageManager(); }
  // Resizes the viewer so that its client area (the viewport) is exactly size.
  void SetClientSize(QSize size);
  // Waits until every page window has its picture; false after the timeout.
  bool WaitSettled(int timeoutMs = 30000);
  // Destroys the document component while the viewer stays.
  void DestroyDocument() { FDocument.reset(); }

 private:
  std::unique_ptr<TkvPDFDocument> FDocument;
  std::unique_ptr<TkvPDFViewer> FViewer;
};
