#include "content/PDImage.h"

#include "base/PDFProcessor.h"
#include "content/PDResource.h"
#include "filters/DCTStream.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"

namespace {

// A colour has at most this many components, so no more ranges are read.
constexpr size_t kMaxColorKeyComponents = TkvPDColorSpace::kMaxComponents;

double NumberValue(const TkvPDBaseObject* object) {
  if (object && object->IsInteger()) return static_cast<const TkvPDInteger*>(object)->Value();
  if (object && object->IsReal()) {
    return static_cast<double>(static_cast<const TkvPDReal*>(object)->Value());
  }
  return 0;
}

}  // namespace

TkvPDImage::TkvPDImage(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
                       TkvPDResource* owner, std::string resourceName)
    : TkvPDXObject(object, document, baseDoc, owner, std::move(resourceName),
                   TkvXObjectKind::xkImage) {}

TkvPDImage::~TkvPDImage() = default;

TkvPDBaseObject* TkvPDImage::Entry(const char* key, const char* abbreviation) const {
  if (!FDict) return nullptr;
  TkvPDBaseObject* value = FDict->Lookup(key);
  return value ? value : FDict->Lookup(abbreviation);
}

int TkvPDImage::Width() {
  if (!FWidth) {
    TkvPDBaseObject* value = Entry("Width", "W");
    FWidth = value && value->IsInteger() ? static_cast<TkvPDInteger*>(value)->Value() : 0;
  }
  return *FWidth;
}

int TkvPDImage::Height() {
  if (!FHeight) {
    TkvPDBaseObject* value = Entry("Height", "H");
    FHeight = value && value->IsInteger() ? static_cast<TkvPDInteger*>(value)->Value() : -1;
  }
  return *FHeight;
}

bool TkvPDImage::IsImageMask() {
  if (!FImageMask) {
    TkvPDBaseObject* value = Entry("ImageMask", "IM");
    FImageMask = value && value->IsBoolean() && static_cast<TkvPDBoolean*>(value)->Value();
  }
  return *FImageMask;
}

int TkvPDImage::BitsPerComponent() {
  if (!FBitsPerComponent) {
    TkvPDBaseObject* value = Entry("BitsPerComponent", "BPC");
    if (value && value->IsInteger()) {
      FBitsPerComponent = static_cast<TkvPDInteger*>(value)->Value();
    } else {
      FBitsPerComponent = IsImageMask() ? 1 : -1;
    }
  }
  return *FBitsPerComponent;
}

std::shared_ptr<const TkvPDColorSpace> TkvPDImage::ColorSpace() {
  if (!FColorSpace) {
    TkvPDBaseObject* value = Entry("ColorSpace", "CS");
    std::shared_ptr<const TkvPDColorSpace> space = value ? ParseColorSpace(value) : nullptr;
    if (!space && value && value->IsName() && Owner()) {
      space = Owner()->FindColorSpace(static_cast<TkvPDName*>(value)->Value());
    }
    FColorSpace = std::move(space);
  }
  return *FColorSpace;
}

TkvPDArray* TkvPDImage::Decode() {
  TkvPDBaseObject* value = Entry("Decode", "D");
  return value && value->IsArray() ? static_cast<TkvPDArray*>(value) : nullptr;
}

TkvPDBaseObject* TkvPDImage::StencilMask() {
  TkvPDBaseObject* value = FDict ? FDict->Lookup("Mask") : nullptr;
  return value && value->IsStream() ? value : nullptr;
}

const std::vector<std::array<double, 2>>& TkvPDImage::ColorKey() {
  if (!FColorKey) {
    FColorKey.emplace();
    TkvPDBaseObject* value = FDict ? FDict->Lookup("Mask") : nullptr;
    if (value && value->IsArray()) {
      auto* ranges = static_cast<TkvPDArray*>(value);
      for (int i = 0; i + 1 < ranges->Count() && FColorKey->size() < kMaxColorKeyComponents;
           i += 2) {
        FColorKey->push_back({NumberValue(ranges->Get(i)), NumberValue(ranges->Get(i + 1))});
      }
    }
  }
  return *FColorKey;
}

TkvPDBaseObject* TkvPDImage::SoftMask() {
  TkvPDBaseObject* value = FDict ? FDict->Lookup("SMask") : nullptr;
  return value && value->IsStream() ? value : nullptr;
}

TkvStreamKind TkvPDImage::GetStreamKind() const {
  TkvPDStream* stream = Stream();
  return stream && stream->DataStream() ? stream->DataStream()->GetKind() : TkvStreamKind::skOther;
}

int TkvPDImage::SMaskInData() {
  TkvPDBaseObject* value = FDict ? FDict->Lookup("SMaskInData") : nullptr;
  return value && value->IsInteger() ? static_cast<TkvPDInteger*>(value)->Value() : 0;
}

TkvPDImage* TkvPDImage::SoftMaskImage() {
  if (!FSoftMaskImage) {
    if (TkvPDBaseObject* mask = SoftMask()) {
      FSoftMaskImage = std::make_unique<TkvPDImage>(mask, Document(), BaseDoc(), Owner(), "");
    }
  }
  return FSoftMaskImage.get();
}

TkvPDImage* TkvPDImage::StencilMaskImage() {
  if (!FStencilMaskImage) {
    if (TkvPDBaseObject* mask = StencilMask()) {
      FStencilMaskImage = std::make_unique<TkvPDImage>(mask, Document(), BaseDoc(), Owner(), "");
    }
  }
  return FStencilMaskImage.get();
}

// The bytes under the DCT filter are the stored JPEG (after decryption and any filter
// applied before DCT).
bool TkvPDImage::WriteDCT(TkvStream& target) {
  TkvPDStream* stream = Stream();
  if (!stream || GetStreamKind() != TkvStreamKind::skDCT) return false;
  TkvStream* jpeg = static_cast<TkvDCTStream*>(stream->DataStream())->Source();
  try {
    jpeg->Reset();
    uint8_t chunk[4096];
    for (int got; (got = jpeg->ReadBuffer(chunk, static_cast<int>(sizeof chunk))) > 0;) {
      target.Write(chunk, got);
    }
  } catch (const EPDFProcessor&) {
    // The bytes read before the damage are what there is.
  }
  jpeg->Close();
  return true;
}
