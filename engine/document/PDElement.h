#pragma once

#include "base/Object.h"

class TkvPDDictionary;
class TkvPDDocument;
class TkvPDBaseDoc;

// Base of the wrappers over dictionaries (catalog, page tree, page, resources, fonts,
// colour spaces ...). None of the three pointers is owned.
class TkvPDElement : public TkvObject {
 public:
  TkvPDElement(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc)
      : FDict(dict), FDocument(document), FBaseDoc(baseDoc) {}

  // Writes the wrapper's changes back into its dictionary; the save path calls it
  // before serialisation.
  virtual void Update() {}

  TkvPDDictionary* Dict() const { return FDict; }
  TkvPDDocument* Document() const { return FDocument; }
  TkvPDBaseDoc* BaseDoc() const { return FBaseDoc; }

 protected:
  TkvPDDictionary* FDict;
  TkvPDDocument* FDocument;
  TkvPDBaseDoc* FBaseDoc;
};
