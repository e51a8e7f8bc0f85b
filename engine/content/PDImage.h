#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/PDColorSpace.h"
#include "content/PDXObject.h"
#include "streams/StreamKind.h"

class TkvPDArray;
class TkvPDState;
class TkvStream;

// An image XObject or an inline image: the values of its dictionary (full or abbreviated
// keys), each read once, and the conversion of its samples into pixels.
class TkvPDImage : public TkvPDXObject {
 public:
  // owner resolves a named colour space (the resources of the page or form).
  TkvPDImage(TkvPDBaseObject* object, TkvPDDocument* document, TkvPDBaseDoc* baseDoc,
             TkvPDResource* owner, std::string resourceName);
  ~TkvPDImage() override;

  // "Width"/"W": an integer, else 0.
  int Width();
  // "Height"/"H": an integer, else -1.
  int Height();
  // "BitsPerComponent"/"BPC": an integer; else -1, and 1 for an image mask.
  int BitsPerComponent();
  // "ImageMask"/"IM" true.
  bool IsImageMask();
  // "ColorSpace"/"CS": parsed, or a name looked up in the owner's resources; nullptr when
  // it cannot be resolved.
  std::shared_ptr<const TkvPDColorSpace> ColorSpace();
  // "Decode"/"D" when it is an array.
  TkvPDArray* Decode();
  // "Mask" when it is a stream (a stencil mask image), else nullptr.
  TkvPDBaseObject* StencilMask();
  // "Mask" as colour-key ranges (low, high), one pair per component; empty when "Mask" is
  // not an array.
  const std::vector<std::array<double, 2>>& ColorKey();
  // "SMask" when it is a stream, else nullptr.
  TkvPDBaseObject* SoftMask();
  // "SMaskInData": an integer, else 0. Nonzero lets JPEG 2000 data carry its own opacity.
  int SMaskInData();
  // The images of "SMask" and of a "Mask" stream, made on first use and owned by this
  // image; nullptr without them.
  TkvPDImage* SoftMaskImage();
  TkvPDImage* StencilMaskImage();
  // The kind of the outermost filter of the image's data; skOther for a bare dictionary.
  TkvStreamKind GetStreamKind() const;

  bool IsInline() const { return FInline; }
  void SetInline(bool isInline) { FInline = isInline; }
  // The state image masks paint with (set by the device before drawing).
  void SetState(const TkvPDState* state) { FState = state; }
  const TkvPDState* State() const { return FState; }

  // For a JPEG-coded (DCT) image: writes the still-encoded JPEG bytes, exactly as stored
  // under the DCT filter, to target and returns true; false for any other image.
  bool WriteDCT(TkvStream& target);

 private:
  // The value under the full key or its abbreviation (references followed).
  TkvPDBaseObject* Entry(const char* key, const char* abbreviation) const;

  std::optional<int> FWidth, FHeight, FBitsPerComponent;
  std::optional<bool> FImageMask;
  std::optional<std::shared_ptr<const TkvPDColorSpace>> FColorSpace;
  std::optional<std::vector<std::array<double, 2>>> FColorKey;
  std::unique_ptr<TkvPDImage> FSoftMaskImage;
  std::unique_ptr<TkvPDImage> FStencilMaskImage;
  bool FInline = false;
  const TkvPDState* FState = nullptr;
};
