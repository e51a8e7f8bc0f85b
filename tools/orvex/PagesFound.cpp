#include "PagesFound.h"

#include <iostream>

#include "document/PDDocument.h"
#include "kvCstPDFDoc.h"

namespace CommandSupport {

int32_t PagesFound(TkvCustomPDFDocument& component) {
  TkvPDDocument* document = component.Document();
  return document ? document->PagesFound() : 0;
}

bool ReportPagesNotFound(TkvCustomPDFDocument& component, const PageRange& range,
                         const char* command) {
  int32_t found = PagesFound(component), claimed = component.PageCount();
  if (found >= claimed || !range.Overlaps(found + 1, claimed)) return false;
  std::cerr << "orvex " << command << ": ";
  if (found + 1 == claimed) {
    std::cerr << "page " << claimed;
  } else {
    std::cerr << "pages " << found + 1 << "-" << claimed;
  }
  std::cerr << " cannot be read: the page tree holds " << found << "\n";
  return true;
}

}  // namespace CommandSupport
