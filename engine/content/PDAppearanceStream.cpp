#include "content/PDAppearanceStream.h"

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDAppearanceStream::TkvPDAppearanceStream(TkvPDDictionary* annotation, TkvPDDocument* document,
                                             TkvPDBaseDoc* baseDoc, std::string stateName)
    : TkvPDElement(annotation, document, baseDoc), FStateName(std::move(stateName)) {}

TkvPDAppearanceStream::~TkvPDAppearanceStream() = default;

const TkvPDRect* TkvPDAppearanceStream::Rect() {
  if (!FRect) {
    TkvPDBaseObject* rect = FDict->Lookup("Rect");
    FRect = rect && rect->IsArray() ? std::make_unique<TkvPDRect>(static_cast<TkvPDArray*>(rect))
                                    : nullptr;
  }
  return FRect->get();
}

TkvPDForm* TkvPDAppearanceStream::Form() {
  if (!FForm) {
    FForm = nullptr;
    TkvPDBaseObject* appearances = FDict->Lookup("AP");
    if (!appearances || !appearances->IsDictionary()) return nullptr;
    TkvPDBaseObject* normal = static_cast<TkvPDDictionary*>(appearances)->Lookup("N");
    if (normal && normal->IsDictionary()) {
      auto* states = static_cast<TkvPDDictionary*>(normal);
      // The field's value names the state; where the appearances lack it, /AS does.
      TkvPDBaseObject* chosen = FStateName.empty() ? nullptr : states->Lookup(FStateName);
      if (!chosen) chosen = states->Lookup(FDict->LookupName("AS"));
      normal = chosen ? chosen : states->Lookup("Off");
    }
    if (normal && normal->IsStream()) {
      FForm = TkvPDXObject::CreateXObject(nullptr, FDocument, FBaseDoc, "", normal, true);
    }
  }
  auto* xobject = FForm->get();
  return xobject && xobject->Kind() == TkvXObjectKind::xkForm ? static_cast<TkvPDForm*>(xobject)
                                                              : nullptr;
}
