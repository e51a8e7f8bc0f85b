/*
 * Writes small PDF documents in memory and puts a shown viewer on one, so that tests work from
 * known page sizes. The builders choose object numbers themselves and have to keep pages, streams
 * and tree nodes from colliding. The fixture loads the bytes, sizes the window, applies its
 * options and activates the viewer last; tests then call WaitSettled before they look at pixels.
 */
#include "ViewerFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include "PdfBuilder.h"
#include "kvDisplaySettings.h"
#include "kvPageManager.h"
#include "streams/MemoryDataStream.h"

namespace ViewerDocuments {

namespace {

constexpr const char* kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string Content(int page) {
  return "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(page) + ") Tj ET " +
         "0 0 1 RG 2 w 72 680 m 540 680 l S 0.8 0.1 0.1 rg 72 600 100 50 re f";
}

}  // namespace

std::string Pages(const std::vector<std::string>& mediaBoxes) {
  PdfBuilder pdf;
  std::string kids;
  const int first = 10;
  for (size_t i = 0; i < mediaBoxes.size(); ++i) {
    // Objects 1 to 3 are the catalog, the tree and the font, so pages start at 10 and take two
    // numbers each: the second page is 12 and its stream 13.
    const int page = first + 2 * static_cast<int>(i), content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBoxes[i] + " /Contents " +
                         std::to_string(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    pdf.Stream(content, "", Content(static_cast<int>(i) + 1));
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                     std::to_string(mediaBoxes.size()) + " >>")
      .Object(3, kFont);
  return pdf.Build();
}

std::string LetterPages(int count) {
  return Pages(std::vector<std::string>(static_cast<size_t>(count), "[0 0 612 792]"));
}

std::string ManyPages(int count, const std::string& mediaBox) {
  // Leaves of up to 100 pages under one root, as producers write long documents.
  constexpr int kFanOut = 100;
  PdfBuilder pdf;
  // Rounds up, so 250 pages need three leaves, objects 10 to 12; pages then start at 13 and the
  // last leaf counts 50.
  const int leaves = (count + kFanOut - 1) / kFanOut;
  const int firstLeaf = 10, firstPage = firstLeaf + leaves;
  std::string leafRefs;
  for (int leaf = 0; leaf < leaves; ++leaf) {
    std::string kids;
    const int begin = leaf * kFanOut, end = std::min(count, begin + kFanOut);
    for (int page = begin; page < end; ++page) {
      kids += std::to_string(firstPage + page) + " 0 R ";
      pdf.Object(firstPage + page, "<< /Type /Page /Parent " + std::to_string(firstLeaf + leaf) +
                                       " 0 R /Contents 4 0 R >>");
    }
    leafRefs += std::to_string(firstLeaf + leaf) + " 0 R ";
    pdf.Object(firstLeaf + leaf, "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " +
                                     std::to_string(end - begin) + " >>");
  }
  // The media box and resources stand only on the root, and the pages inherit them through their
  // leaf.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + leafRefs + "] /Count " + std::to_string(count) +
                     " /MediaBox " + mediaBox + " /Resources << /Font << /F1 3 0 R >> >> >>")
      .Object(3, kFont)
      .Stream(4, "", "BT /F1 24 Tf 72 700 Td (A page of many) Tj ET");
  return pdf.Build();
}

// The count is text and goes into the tree as it stands, so a test can also claim values that no
// int holds.
std::string ClaimedPages(const std::string& count) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [10 0 R] /Count " + count + " /MediaBox [0 0 612 792] >>")
      .Object(10, "<< /Type /Page /Parent 2 0 R /Contents 11 0 R >>")
      .Stream(11, "", "0 0 0 rg 72 72 100 100 re f");
  return pdf.Build();
}

std::string MarkedPage() {
  PdfBuilder pdf;
  // PDF measures y from the bottom edge: the square reaches from 700 to 720, and 792 - 720 leaves
  // 72 points above it.
  return pdf.OnePageTree("/MediaBox [0 0 612 792] /Contents 4 0 R")
      .Stream(4, "", "0 0 0 rg 72 700 20 20 re f")
      .Build();
}

}  // namespace ViewerDocuments

ViewerFixture::ViewerFixture(const std::string& pdf) : ViewerFixture(pdf, TOptions()) {}

ViewerFixture::ViewerFixture(const std::string& pdf, const TOptions& options)
    : FDocument(std::make_unique<TkvPDFDocument>()), FViewer(std::make_unique<TkvPDFViewer>()) {
  TkvMemoryDataStream bytes{std::string_view(pdf)};
  FDocument->LoadFromStream(bytes);
  // The window is shown first because the frame and viewport sizes that SetClientSize subtracts
  // are only settled once it is laid out.
  FViewer->show();
  if (!QTest::qWaitForWindowExposed(FViewer.get())) qWarning("the viewer was not exposed");
  SetClientSize(options.Client);
  FViewer->DisplaySettings().SetResDPICustom(options.DPI);
  FViewer->SetPDFDocument(FDocument.get());
  if (options.Zoom >= 0) FViewer->SetZoom(options.Zoom);
  FViewer->SetRotationAngle(options.Rotation);
  // Activation comes last, so the view is first built with the size, resolution, zoom and rotation
  // already in place.
  FViewer->SetActive(options.Activate);
}

void ViewerFixture::SetClientSize(QSize size) {
  const QSize frame = FViewer->size() - FViewer->viewport()->size();
  FViewer->resize(size + frame);
  QCoreApplication::processEvents();
  // The scroll bars and frame are laid out now; one more pass makes the client exact.
  const QSize again = FViewer->size() - FViewer->viewport()->size();
  if (again != frame) {
    FViewer->resize(size + again);
    QCoreApplication::processEvents();
  }
}

bool ViewerFixture::WaitSettled(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  // Checked before the deadline, so a viewer that has already settled succeeds even with a timeout
  // of zero. Events must run here for finished pictures to reach their windows.
  while (!FViewer->RenderingSettled()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(1);
  }
  return true;
}
