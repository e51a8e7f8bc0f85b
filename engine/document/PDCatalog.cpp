#include "document/PDCatalog.h"

#include "document/PDBaseDoc.h"
#include "objects/PDDictionary.h"

TkvPDCatalog::TkvPDCatalog(TkvPDDictionary* catalog, TkvPDDocument* document, TkvPDBaseDoc* baseDoc)
    : TkvPDElement(catalog, document, baseDoc) {}

TkvPDCatalog::~TkvPDCatalog() = default;

TkvPDPageTree* TkvPDCatalog::PageTree() {
  if (!FPageTree) {
    TkvPDBaseObject* pages = FDict->Lookup("Pages");
    auto* root = pages && pages->IsDictionary() ? static_cast<TkvPDDictionary*>(pages) : nullptr;
    FPageTree = std::make_unique<TkvPDPageTree>(root, FDocument, FBaseDoc);
  }
  return FPageTree.get();
}

TkvPDViewerPref* TkvPDCatalog::ViewerPreferences() {
  if (!FViewerPref) {
    TkvPDBaseObject* prefs = FDict->Lookup("ViewerPreferences");
    if (!prefs || !prefs->IsDictionary()) {
      FDict->SetValue("ViewerPreferences", std::make_unique<TkvPDDictionary>(FBaseDoc));
      prefs = FDict->Lookup("ViewerPreferences");
    }
    FViewerPref = std::make_unique<TkvPDViewerPref>(static_cast<TkvPDDictionary*>(prefs), FDocument,
                                                    FBaseDoc);
  }
  return FViewerPref.get();
}

TkvPDDictionary* TkvPDCatalog::AcroForm() {
  if (!FAcroFormLooked) {
    FAcroFormLooked = true;
    TkvPDBaseObject* form = FDict->Lookup("AcroForm");
    if (form && form->IsDictionary()) FAcroForm = static_cast<TkvPDDictionary*>(form);
  }
  return FAcroForm;
}
