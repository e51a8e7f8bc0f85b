#pragma once

#include <memory>
#include <optional>

#include "content/PDMatrix.h"
#include "content/PDXObject.h"
#include "objects/PDRect.h"

// A form XObject: a content stream with its bounding box, matrix and resources.
class TkvPDForm : public TkvPDXObject {
 public:
  TkvPDForm(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
            TkvPDResource* owner, std::string resourceName);
  ~TkvPDForm() override;

  // nullptr unless "BBox" is an array.
  const TkvPDRect* GetBBox();
  // nullptr unless "Matrix" is an array (one shorter than six gives the identity).
  const TkvPDMatrix* GetMatrix();
  // The form's own /Resources, else the resource object the form was found through.
  TkvPDResource* GetResources();

 private:
  std::optional<std::unique_ptr<TkvPDRect>> FBBox;
  std::optional<std::unique_ptr<TkvPDMatrix>> FMatrix;
  bool FResourcesRead = false;
  std::unique_ptr<TkvPDResource> FOwnResources;
  TkvPDResource* FResources = nullptr;
};
