#include "document/PDInheritedProperty.h"

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"

TkvPDInheritedProperty::TkvPDInheritedProperty(TkvPDDictionary* node,
                                               TkvPDInheritedProperty* parent)
    : FNode(node), FParent(parent) {}

std::unique_ptr<TkvPDRect> TkvPDInheritedProperty::ResolveBox(const char* key,
                                                              const TkvPDRect* inherited) {
  TkvPDBaseObject* own = FNode ? FNode->Lookup(key) : nullptr;
  if (own && own->IsArray()) return std::make_unique<TkvPDRect>(static_cast<TkvPDArray*>(own));
  if (!inherited) return nullptr;
  auto copy = std::make_unique<TkvPDRect>();
  copy->Assign(*inherited);
  return copy;
}

const TkvPDRect* TkvPDInheritedProperty::MediaBox() {
  if (!FMediaBox) FMediaBox = ResolveBox("MediaBox", FParent ? FParent->MediaBox() : nullptr);
  return FMediaBox->get();
}

const TkvPDRect* TkvPDInheritedProperty::CropBox() {
  if (!FCropBox) FCropBox = ResolveBox("CropBox", FParent ? FParent->CropBox() : nullptr);
  return FCropBox->get();
}

int32_t TkvPDInheritedProperty::Rotation() {
  if (!FRotation) {
    TkvPDBaseObject* own = FNode ? FNode->Lookup("Rotate") : nullptr;
    if (own && own->IsInteger()) {
      FRotation = static_cast<TkvPDInteger*>(own)->Value();
    } else {
      FRotation = FParent ? FParent->Rotation() : 0;
    }
  }
  return *FRotation;
}

TkvPDDictionary* TkvPDInheritedProperty::Resources() {
  if (!FResources) {
    TkvPDBaseObject* own = FNode ? FNode->Lookup("Resources") : nullptr;
    if (own && own->IsDictionary()) {
      FResources = static_cast<TkvPDDictionary*>(own);
    } else {
      FResources = FParent ? FParent->Resources() : nullptr;
    }
  }
  return *FResources;
}
