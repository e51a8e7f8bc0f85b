#include "content/PDXObject.h"

#include "content/PDForm.h"
#include "content/PDImage.h"
#include "content/PDPostScript.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

namespace {

TkvPDDictionary* DictionaryOf(TkvPDBaseObject* object) {
  if (!object) return nullptr;
  if (object->IsStream()) return static_cast<TkvPDStream*>(object)->Dict();
  if (object->IsDictionary()) return static_cast<TkvPDDictionary*>(object);
  return nullptr;
}

}  // namespace

TkvPDXObject::TkvPDXObject(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
                           TkvPDResource* owner, std::string resourceName, TkvXObjectKind kind)
    : TkvPDElement(DictionaryOf(object), document, baseDoc),
      FObject(object),
      FOwner(owner),
      FResourceName(std::move(resourceName)),
      FKind(kind) {}

TkvPDStream* TkvPDXObject::Stream() const {
  return FObject && FObject->IsStream() ? static_cast<TkvPDStream*>(FObject) : nullptr;
}

std::unique_ptr<TkvPDXObject> TkvPDXObject::CreateXObject(
    TkvPDResource* owner, TkvPDDocument* document, TkvPDBaseDoc* baseDoc, const std::string& name,
    TkvPDBaseObject* object, bool forAppearance) {
  TkvPDDictionary* dict = DictionaryOf(object);
  if (!dict) return nullptr;
  TkvPDBaseObject* subtype = dict->Lookup("Subtype");
  if (!subtype || !subtype->IsName()) {
    if (!forAppearance) return nullptr;
    return std::make_unique<TkvPDForm>(object, document, baseDoc, owner, name);
  }
  if (subtype->IsNameEqual("Image")) {
    return std::make_unique<TkvPDImage>(object, document, baseDoc, owner, name);
  }
  if (subtype->IsNameEqual("Form")) {
    return std::make_unique<TkvPDForm>(object, document, baseDoc, owner, name);
  }
  if (subtype->IsNameEqual("PS")) {
    return std::make_unique<TkvPDPostScript>(object, document, baseDoc, owner, name,
                                             TkvXObjectKind::xkPostScript);
  }
  return nullptr;
}
