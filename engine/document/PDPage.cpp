#include "document/PDPage.h"

#include <array>
#include <cmath>

#include "content/PDContents.h"
#include "content/PDExportDevice.h"
#include "content/PDResource.h"
#include "document/PDBaseExceptions.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"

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

TkvPDDictionary* TkvPDPage::Resources() {
  TkvPDBaseObject* own = FDict->Lookup("Resources");
  if (own && own->IsDictionary()) return static_cast<TkvPDDictionary*>(own);
  return FProperty ? FProperty->Resources() : nullptr;
}

TkvPDResource* TkvPDPage::ResourceObject() {
  if (!FResourceObjectMade) {
    FResourceObjectMade = true;
    if (TkvPDDictionary* resources = Resources()) {
      FResourceObject = std::make_unique<TkvPDResource>(resources, FDocument, FBaseDoc);
    }
  }
  return FResourceObject.get();
}

TkvPDContents* TkvPDPage::Contents() {
  if (!FContentsMade) {
    FContentsMade = true;
    if (TkvPDBaseObject* contents = FDict->Lookup("Contents")) {
      FContents = std::make_unique<TkvPDContents>(contents, FDocument, this);
    }
  }
  return FContents.get();
}

void TkvPDPage::ReleaseRenderObjects() {
  FResourceObject.reset();
  FResourceObjectMade = false;
  FContents.reset();
  FContentsMade = false;
}

void TkvPDPage::Render(TkvPDExportDevice& device, int angle, double dpiX, double dpiY,

                       bool useMediaBox, bool deviceFlag, double x, double y, double width,
                       double height, bool drawAnnotations) {
  if (!device.AcceptPage(this, angle, dpiX, dpiY, useMediaBox, deviceFlag, x, y, width, height)) {
    return;
  }
  int rotation = angle + Rotate();
  if (rotation >= 360) rotation -= 360;
  if (rotation < 0) rotation += 360;

  const TkvPDRect* media = MediaBox();
  const TkvPDRect* crop = CropBox();
  const TkvPDRect* chosen = useMediaBox || !crop ? media : crop;
  TkvPDRect fallback(0, 0, 612, 792);
  if (!chosen) chosen = &fallback;
  double llx = chosen->Left(), lly = chosen->Bottom(), urx = chosen->Right(), ury = chosen->Top();
  std::array<double, 4> region{llx, lly, urx, ury};  // left, bottom, right, top
  if (width >= 0 && height >= 0) {
    double sx = 72 / dpiX, sy = 72 / dpiY;
    double x0 = x * sx, x1 = (x + width) * sx, y0 = y * sy, y1 = (y + height) * sy;
    bool topDown = device.TopDownRegion();
    switch (rotation) {
      case 90:
        region = topDown ? std::array<double, 4>{llx + y0, lly + x0, llx + y1, lly + x1}
                         : std::array<double, 4>{urx - y1, lly + x0, urx - y0, lly + x1};
        break;
      case 180:
        region = topDown ? std::array<double, 4>{urx - x1, lly + y0, urx - x0, lly + y1}
                         : std::array<double, 4>{urx - x1, ury - y1, urx - x0, ury - y0};
        break;
      case 270:
        region = topDown ? std::array<double, 4>{urx - y1, ury - x1, urx - y0, ury - x0}
                         : std::array<double, 4>{llx + y0, ury - x1, llx + y1, ury - x0};
        break;
      default:
        region = topDown ? std::array<double, 4>{llx + x0, ury - y1, llx + x1, ury - y0}
                         : std::array<double, 4>{llx + x0, lly + y0, llx + x1, lly + y1};
    }
  }
  // A page without /Contents is drawn like one with no streams: blank, with its
  // annotations.
  TkvPDContents* contents = Contents();
  TkvPDContents empty(nullptr, FDocument, this);
  (contents ? *contents : empty)
      .Render(device, FPageNumber, dpiX, dpiY, rotation, region, crop ? crop : media,
              drawAnnotations);
}
