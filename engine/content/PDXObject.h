#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/PDElement.h"

class TkvPDBaseObject;
class TkvPDResource;
class TkvPDStream;

enum class TkvXObjectKind : uint8_t { xkImage = 0, xkForm = 1, xkPostScript = 2 };

// An XObject: an image, a form or a PostScript XObject found under a resource name.
class TkvPDXObject : public TkvPDElement {
 public:
  // The XObject object (a stream, or a dictionary) as found; owner is the resource object
  // it was found in (nullptr for appearances, which have no resource object).
  TkvPDXObject(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
               TkvPDResource* owner, std::string resourceName, TkvXObjectKind kind);

  // The XObject for object: by its /Subtype "Image", "Form" or "PS"; without a /Subtype
  // a form when forAppearance is set; nullptr otherwise.
  static std::unique_ptr<TkvPDXObject> CreateXObject(TkvPDResource* owner, TkvPDDocument* document,
                                                     TkvPDBaseDoc* baseDoc, const std::string& name,
                                                     TkvPDBaseObject* object, bool forAppearance);

  TkvXObjectKind Kind() const { return FKind; }
  const std::string& ResourceName() const { return FResourceName; }
  TkvPDResource* Owner() const { return FOwner; }
  TkvPDBaseObject* Object() const { return FObject; }
  // The stream of the XObject, or nullptr when it is a bare dictionary.
  TkvPDStream* Stream() const;

 private:
  TkvPDBaseObject* FObject;
  TkvPDResource* FOwner;
  std::string FResourceName;
  TkvXObjectKind FKind;
};
