#pragma once

#include <memory>

#include "document/PDElement.h"
#include "document/PDPageTree.h"
#include "document/PDViewerPref.h"

// The document catalog: the page tree, the viewer preferences and the interactive form.
class TkvPDCatalog : public TkvPDElement {
 public:
  TkvPDCatalog(TkvPDDictionary* catalog, TkvPDDocument* document, TkvPDBaseDoc* baseDoc);
  ~TkvPDCatalog() override;

  TkvPDPageTree* PageTree();
  // The /ViewerPreferences dictionary's flags; an empty dictionary is added when the
  // catalog has none.
  TkvPDViewerPref* ViewerPreferences();
  // The /AcroForm dictionary, or nullptr.
  TkvPDDictionary* AcroForm();

 private:
  std::unique_ptr<TkvPDPageTree> FPageTree;
  std::unique_ptr<TkvPDViewerPref> FViewerPref;
  TkvPDDictionary* FAcroForm = nullptr;
  bool FAcroFormLooked = false;
};
