// Text extraction and search of the document component.
#include <cmath>

#include "devices/GlyphBoxes.h"
#include "devices/PDSearchDev.h"
#include "devices/TextMatcher.h"
#include "kvCstPDFDoc.h"

namespace {

// Points to viewer page pixels.
constexpr double kViewerScale = 96.0 / 72.0;

int ToViewer(double points) {
  return static_cast<int>(std::nearbyint(points * kViewerScale));
}

// Around the boxes of the characters first..first + count - 1 that have any extent (blanks
// have none), in whole points; the first box when none has.
TkvSearchRect MatchRect(const std::vector<TkvCharBox>& boxes, size_t first, size_t count) {
  // Read before any test, so first has to be a valid index even when no box has an extent.
  TkvCharBox around = boxes[first];
  bool any = false;
  for (size_t i = first; i < first + count; ++i) {
    const TkvCharBox& box = boxes[i];
    if (box.Empty()) continue;
    // The first box with an extent replaces the start value instead of joining it; the empty box
    // of a leading blank would otherwise stretch the rectangle.
    if (!any) {
      around = box;
      any = true;
      continue;
    }
    around.Left = std::min(around.Left, box.Left);
    around.Top = std::min(around.Top, box.Top);
    around.Right = std::max(around.Right, box.Right);
    around.Bottom = std::max(around.Bottom, box.Bottom);
  }
  // Rounding outwards comes before scaling: a left edge of 10.4 becomes 10 and then 13 pixels, a
  // right edge of 20.2 becomes 21 and then 28.
  return {ToViewer(std::floor(around.Left)), ToViewer(std::floor(around.Top)),
          ToViewer(std::ceil(around.Right)), ToViewer(std::ceil(around.Bottom))};
}

}  // namespace

std::vector<TkvLine> TkvCustomPDFDocument::PageLines(int pageNo) {
  std::vector<TkvLine> lines;
  // Made on first use and kept for later pages; Stamp drops it because the pages' resources have
  // changed.
  if (!FGlyphBoxes) FGlyphBoxes = std::make_unique<TkvGlyphBoxes>();
  TkvPDSearchDev device(lines, FGlyphBoxes.get());
  TkvPDRenderSettings settings;
  // At 72 dpi a device unit is a point, which is what ToViewer expects.
  settings.DpiX = settings.DpiY = 72;
  settings.UseMediaBox = true;
  settings.DrawAnnotations = false;
  RenderPage(device, pageNo, settings);
  return lines;
}

void TkvCustomPDFDocument::SearchPage(int pageNo, const std::u16string& searchString,
                                      std::vector<TkvSearchElement>& results, int options) {
  TkvTextMatcher matcher(searchString, options);
  if (matcher.Empty()) {
    // No page is drawn for an empty search, but the page number still goes through CheckPage.
    CheckPage(pageNo);
    return;
  }
  // The matcher sees one line at a time, so a match cannot run across two lines. Results are
  // appended and earlier ones stay.
  for (const TkvLine& line : PageLines(pageNo)) {
    for (TkvTextMatcher::TMatch match : matcher.Find(line.Text())) {
      TkvSearchElement& element = results.emplace_back();
      element.Position = static_cast<int>(match.Start) + 1;
      element.Length = static_cast<int>(match.Length);
      element.Rect = MatchRect(line.Boxes(), match.Start, match.Length);
      element.LineText = line.Text();
      element.PageNo = pageNo;
    }
  }
}

void TkvCustomPDFDocument::SearchText(const std::u16string& searchString, int options,
                                      int startPage, const TkvSearchCallback& callback) {
  for (int pageNo = std::max(startPage, 1); pageNo <= PageCount(); ++pageNo) {
    std::vector<TkvSearchElement> results;
    SearchPage(pageNo, searchString, results, options);
    bool continueSearch = true;
    // Called for pages without a match too, so the callback can stop the search at any page.
    if (callback) callback(*this, results, continueSearch, pageNo);
    if (!continueSearch) return;
  }
}
