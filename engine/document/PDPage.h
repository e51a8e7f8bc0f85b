#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/RefPtr.h"
#include "document/PDElement.h"
#include "document/PDInheritedProperty.h"
#include "document/PDPageBox.h"
#include "objects/PDRect.h"

class TkvPDPageTree;

// One page: its boxes, rotation and resources, each the page's own or inherited from the
// page-tree nodes above it.
class TkvPDPage : public TkvPDElement {
 public:
  TkvPDPage(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
            TkvPDPageTree* tree, int32_t pageNumber, TkvPDInheritedProperty* property);
  ~TkvPDPage() override;

  // The page's own /MediaBox (raising ExBadPage when it is not an array), else the
  // inherited one; nullptr when there is none.
  const TkvPDRect* MediaBox();
  const TkvPDRect* CropBox();
  // The page's own /Rotate (ExBadPage when it is not an integer), else the inherited one,
  // else 0. Used as stored, not reduced to a multiple of 90.
  int32_t Rotate();
  // From the crop box when there is one (right - left, top - bottom, signs kept), else
  // from the media box as absolute differences; 0 without either.
  double Width();
  double Height();
  // The part of the page that is shown: the crop box clipped to the media box; the media
  // box when there is no crop box or too little of it is left; US Letter when the media
  // box is missing or unusable (a box is unusable when it has fewer than four numbers or
  // is less than a point wide or high). Raises ExBadPage like MediaBox and CropBox.
  TkvPDPageBox ShownBox();
  // The page's own /Resources, else the inherited ones; nullptr when there are none.
  TkvPDDictionary* Resources();
  int32_t PageNumber() const { return FPageNumber; }
  bool MediaBoxInherited() const { return FMediaBoxInherited; }
  bool CropBoxInherited() const { return FCropBoxInherited; }
  TkvPDInheritedProperty* InheritedProperty() const { return FProperty.Get(); }
  TkvPDPageTree* PageTree() const { return FTree; }
  // Object numbers of the annotations whose appearances the page drew.
  std::vector<int32_t>& AnnotationNumbers() { return FAnnotationNumbers; }

 private:
  const TkvPDRect* Box(const char* key, std::optional<std::unique_ptr<TkvPDRect>>& own,
                       bool& inheritedFlag, const TkvPDRect* inherited);

  TkvPDPageTree* FTree;
  int32_t FPageNumber;
  TkvRefPtr<TkvPDInheritedProperty> FProperty;
  std::optional<std::unique_ptr<TkvPDRect>> FMediaBox;
  std::optional<std::unique_ptr<TkvPDRect>> FCropBox;
  bool FMediaBoxInherited = false;
  bool FCropBoxInherited = false;
  std::vector<int32_t> FAnnotationNumbers;
};
