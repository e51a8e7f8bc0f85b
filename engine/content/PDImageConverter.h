#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/RefPtr.h"
#include "content/ImagePixels.h"
#include "content/PDColorSpace.h"

class TkvPDArray;
class TkvPDImage;
class TkvPDImageColorMap;
class TkvStream;

// Turns an image into pixels for the raster device:
//  - an image mask paints the state's fill colour where its samples map to 0 and leaves the
//    rest transparent (fmARGB32);
//  - an image with a soft mask (/SMask), a stencil mask (/Mask stream), colour-key ranges
//    (/Mask array) or an opacity channel of its own (JPEG 2000 with SMaskInData) comes out
//    with alpha (fmARGB32); masks of another size than the image are resampled to it;
//  - an image whose colours are all gray comes out as fmGray8, any other as fmRGB32.
// Samples come from the decoded data (1, 2, 4, 8 or 16 bits), from the DCT decoder for JPEG
// data, from jbig2dec for JBIG2 data and from OpenJPEG for JPEG 2000 data, and map to colour
// through the image's colour space and Decode array. Data that ends early leaves the rest of
// the image white, or transparent where the output has alpha.
class TkvPDImageConverter {
 public:
  // Width × height × components beyond this is refused before anything is allocated.
  static constexpr int64_t kMaxSamples = int64_t{1} << 28;

  explicit TkvPDImageConverter(TkvPDImage& image);
  ~TkvPDImageConverter();

  // False, with out left empty, when the image cannot be converted at all.
  bool ToPixels(TkvImagePixels& out);

 private:
  // The samples of an image as the conversion reads them.
  struct TSamples {
    TkvRefPtr<TkvStream> Data;  // positioned at the first row
    int Width = 0;
    int Height = 0;
    int Bits = 0;        // 1, 2, 4, 8 or 16
    int Components = 0;  // samples per pixel
    std::shared_ptr<const TkvPDColorSpace> Space;
    const TkvPDArray* Decode = nullptr;
    TkvImagePixels::TBytes Alpha;  // an opacity channel of the data itself, Width × Height
  };

  bool Convert(TkvImagePixels& out);
  // Reads the image's samples in whatever way its data is coded. asMask reads one
  // component without a colour space.
  static bool LoadSamples(TkvPDImage& image, bool asMask, bool wantAlpha, TSamples& samples);
  static bool LoadStored(TkvPDImage& image, bool asMask, TSamples& samples);
  static bool LoadDCT(TkvPDImage& image, bool asMask, TSamples& samples);
  static bool LoadJBIG2(TkvPDImage& image, bool asMask, TSamples& samples);
  static bool LoadJPX(TkvPDImage& image, bool asMask, bool wantAlpha, TSamples& samples);

  // The opacity of a soft or stencil mask image at width × height; false when the mask
  // cannot be read.
  static bool MaskPlane(TkvPDImage& mask, bool soft, int width, int height,
                        TkvImagePixels::TBytes& plane);
  // Colour-key ranges in sample units, one per component; false when there are none that
  // cover every component.
  bool ColorKeyRanges(const TSamples& samples, std::vector<std::array<int, 2>>& ranges) const;

  void ConvertImageMask(TSamples& samples, TkvImagePixels& out) const;
  void ConvertColor(TSamples& samples, const TkvImagePixels::TBytes& alpha,
                    const std::vector<std::array<int, 2>>& colorKey, TkvImagePixels& out) const;

  TkvPDImage& FImage;
};
