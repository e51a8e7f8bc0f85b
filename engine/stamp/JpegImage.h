#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A JPEG image a stamp places on pages, checked with libjpeg: its data go into the document
// as they are (a DCTDecode image), so a photograph is not recompressed. Pixels are
// compressed with libjpeg.
class TkvJpegImage {
 public:
  // The largest image taken, in pixels: a header may claim far more than its data hold.
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  // Checks that data is a JPEG image libjpeg decodes (gray, RGB or CMYK); raises
  // ExStampError ("Invalid JPEG image (...)") otherwise.
  static std::shared_ptr<const TkvJpegImage> FromJpeg(std::string data);
  // Compresses width × height pixels of components (1 gray, 3 RGB) bytes each, rows top
  // first, at quality (1-100). ExStampError for sizes that do not fit.
  static std::shared_ptr<const TkvJpegImage> FromPixels(int width, int height, int components,
                                                        const uint8_t* pixels, int quality = 90);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // 1 (DeviceGray), 3 (DeviceRGB) or 4 (DeviceCMYK).
  int Components() const { return FComponents; }
  // CMYK data written by Adobe applications store inverted values: /Decode undoes it.
  bool Inverted() const { return FInverted; }
  const std::string& Data() const { return FData; }

 private:
  TkvJpegImage(std::string data, int width, int height, int components, bool inverted)
      : FData(std::move(data)),
        FWidth(width),
        FHeight(height),
        FComponents(components),
        FInverted(inverted) {}

  std::string FData;
  int FWidth;
  int FHeight;
  int FComponents;
  bool FInverted;
};
