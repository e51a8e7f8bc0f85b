// Stamping watermark templates onto pages.
#include "content/PDPageRenderer.h"
#include "devices/GlyphBoxes.h"
#include "document/PDDocument.h"
#include "kvCstPDFDoc.h"
#include "stamp/PageStamper.h"

void TkvCustomPDFDocument::Stamp(const std::vector<const TkvWatermarkTemplate*>& templates,
                                 const std::string& pageRange) {
  if (!FPDDocument || !FIsLoaded) return;
  TkvPageNumbers pages = ParsePageRange(pageRange, PageCount());
  TkvPageStamper stamper(
      *FPDDocument, ::MeasurementUnit::ToPoints(1.0, MeasurementUnit),
      [this](const std::u16string& text, int pageNo) { return ExpandVariables(text, pageNo); });
  stamper.Stamp(pages, templates);
  // The renderer keeps what it made of the pages' old resources: it starts afresh.
  FRenderer = std::make_unique<TkvPDPageRenderer>(*FPDDocument);
  FGlyphBoxes.reset();
  DocumentReset();
  NotifyViewers(CM_KV_DOCUMENT_CHANGED);
}
