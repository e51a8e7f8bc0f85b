#include "content/PDForm.h"

#include "content/PDResource.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDForm::TkvPDForm(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
                     TkvPDResource* owner, std::string resourceName)
    : TkvPDXObject(object, document, baseDoc, owner, std::move(resourceName),
                   TkvXObjectKind::xkForm) {}

TkvPDForm::~TkvPDForm() = default;

const TkvPDRect* TkvPDForm::GetBBox() {
  if (!FBBox) {
    TkvPDBaseObject* box = FDict ? FDict->Lookup("BBox") : nullptr;
    FBBox = box && box->IsArray() ? std::make_unique<TkvPDRect>(static_cast<TkvPDArray*>(box))
                                  : nullptr;
  }
  return FBBox->get();
}

const TkvPDMatrix* TkvPDForm::GetMatrix() {
  if (!FMatrix) {
    TkvPDBaseObject* matrix = FDict ? FDict->Lookup("Matrix") : nullptr;
    FMatrix = matrix && matrix->IsArray() ? std::make_unique<TkvPDMatrix>(TkvPDMatrix::FromArray(
                                                static_cast<TkvPDArray*>(matrix)))
                                          : nullptr;
  }
  return FMatrix->get();
}

TkvPDResource* TkvPDForm::GetResources() {
  if (!FResourcesRead) {
    FResourcesRead = true;
    TkvPDBaseObject* resources = FDict ? FDict->Lookup("Resources") : nullptr;
    if (resources && resources->IsDictionary()) {
      FOwnResources = std::make_unique<TkvPDResource>(static_cast<TkvPDDictionary*>(resources),
                                                      FDocument, FBaseDoc);
      FOwnResources->SetParent(Owner());
      FResources = FOwnResources.get();
    } else {
      FResources = Owner();
    }
  }
  return FResources;
}
