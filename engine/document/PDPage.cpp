#include "document/PDPage.h"

#include <algorithm>
#include <cmath>

#include "document/PDBaseExceptions.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"

namespace {

// What readers show a page without a usable media box as.
constexpr TkvPDPageBox kUSLetter{0, 0, 612, 792};

// The rectangle with its corners put in order; nullopt when it lacks a coordinate.
std::optional<TkvPDPageBox> Ordered(const TkvPDRect* rect) {
  if (!rect || !rect->Complete()) return std::nullopt;
  return TkvPDPageBox{std::min(rect->Left(), rect->Right()), std::min(rect->Bottom(), rect->Top()),
                      std::max(rect->Left(), rect->Right()), std::max(rect->Bottom(), rect->Top())};
}

// At least a point each way (a page flatter than that has nothing to show) and finite.
bool Showable(const TkvPDPageBox& box) {
  return box.Width() >= 1 && box.Height() >= 1 && std::isfinite(box.Width()) &&
         std::isfinite(box.Height());
}

}  // namespace

TkvPDPage::TkvPDPage(TkvPDDictionary* dict, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
                     TkvPDPageTree* tree, int32_t pageNumber, TkvPDInheritedProperty* property)
    : TkvPDElement(dict, document, baseDoc),
      FTree(tree),
      FPageNumber(pageNumber),
      FProperty(property) {}

TkvPDPage::~TkvPDPage() = default;

const TkvPDRect* TkvPDPage::Box(const char* key, std::optional<std::unique_ptr<TkvPDRect>>& own,
                                bool& inheritedFlag, const TkvPDRect* inherited) {
  if (!own) {
    TkvPDBaseObject* value = FDict->Lookup(key);
    if (value) {
      if (!value->IsArray()) throw ExBadPage();
      own = std::make_unique<TkvPDRect>(static_cast<TkvPDArray*>(value));
    } else {
      own = nullptr;
    }
  }
  if (*own) return own->get();
  inheritedFlag = inherited != nullptr;
  return inherited;
}

const TkvPDRect* TkvPDPage::MediaBox() {
  TkvPDInheritedProperty* parent = FProperty.Get();
  return Box("MediaBox", FMediaBox, FMediaBoxInherited, parent ? parent->MediaBox() : nullptr);
}

const TkvPDRect* TkvPDPage::CropBox() {
  TkvPDInheritedProperty* parent = FProperty.Get();
  return Box("CropBox", FCropBox, FCropBoxInherited, parent ? parent->CropBox() : nullptr);
}

int32_t TkvPDPage::Rotate() {
  TkvPDBaseObject* value = FDict->Lookup("Rotate");
  if (value) {
    if (!value->IsInteger()) throw ExBadPage();
    return static_cast<TkvPDInteger*>(value)->Value();
  }
  return FProperty ? FProperty->Rotation() : 0;
}

double TkvPDPage::Width() {
  if (const TkvPDRect* crop = CropBox()) return crop->Right() - crop->Left();
  const TkvPDRect* media = MediaBox();
  return media ? std::fabs(media->Right() - media->Left()) : 0.0;
}

double TkvPDPage::Height() {
  if (const TkvPDRect* crop = CropBox()) return crop->Top() - crop->Bottom();
  const TkvPDRect* media = MediaBox();
  return media ? std::fabs(media->Top() - media->Bottom()) : 0.0;
}

TkvPDPageBox TkvPDPage::ShownBox() {
  std::optional<TkvPDPageBox> media = Ordered(MediaBox());
  TkvPDPageBox shown = media && Showable(*media) ? *media : kUSLetter;
  if (std::optional<TkvPDPageBox> crop = Ordered(CropBox())) {
    TkvPDPageBox clipped{std::max(crop->Left, shown.Left), std::max(crop->Bottom, shown.Bottom),
                         std::min(crop->Right, shown.Right), std::min(crop->Top, shown.Top)};
    if (Showable(clipped)) shown = clipped;
  }
  return shown;
}

TkvPDDictionary* TkvPDPage::Resources() {
  TkvPDBaseObject* own = FDict->Lookup("Resources");
  if (own && own->IsDictionary()) return static_cast<TkvPDDictionary*>(own);
  return FProperty ? FProperty->Resources() : nullptr;
}
