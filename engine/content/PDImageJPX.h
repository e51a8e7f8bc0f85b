#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ImagePixels.h"
#include "content/PDColorSpace.h"

// Decodes JPEG 2000 data (a JP2 file or a bare codestream) with OpenJPEG into 8-bit
// samples for the image code: components of any precision are scaled to 8 bits (signed
// ones shifted up first), subsampled components are repeated up to the image's size, sYCC
// becomes RGB, and an opacity channel can be taken out as an alpha plane.
class TkvPDImageJPX {
 public:
  struct TRequest {
    // The colour components the image's colour space takes; 0 lets the data decide.
    int ColorComponents = 0;
    // Keep sample values as they stand (limited to 255) instead of scaling them: the
    // samples are indices of an Indexed space.
    bool RawSamples = false;
    // Take the opacity channel out into Alpha() (the image's SMaskInData).
    bool WantAlpha = false;
    // Width × height × components above this are refused before anything is decoded.
    int64_t MaxSamples = int64_t{1} << 28;
  };

  // False when the data cannot be read or is too large; nothing is kept then.
  bool Decode(const std::string& bytes, const TRequest& request);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The colour components per pixel in Samples(): the requested count when the data has
  // that many, else 1, 3 or 4 as the data's own colour says.
  int ColorComponents() const { return FColorComponents; }
  // False when the data did not have the requested components and decided itself.
  bool FollowsRequest() const { return FFollowsRequest; }
  // The device family of the data's own colour (gray, RGB or CMYK), for when the request
  // left it open or could not be followed.
  TkvPDColorSpaceFamily Family() const { return FFamily; }
  // Width × Height × ColorComponents() samples, rows top to bottom.
  std::vector<uint8_t>& Samples() { return FSamples; }
  // Width × Height opacity values when asked for and present, else empty.
  TkvImagePixels::TBytes& Alpha() { return FAlpha; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  int FColorComponents = 0;
  bool FFollowsRequest = true;
  TkvPDColorSpaceFamily FFamily = TkvPDColorSpaceFamily::cfDeviceGray;
  std::vector<uint8_t> FSamples;
  TkvImagePixels::TBytes FAlpha;
};
