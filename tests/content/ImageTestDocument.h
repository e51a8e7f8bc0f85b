#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "PdfBuilder.h"
#include "content/ImagePixels.h"
#include "content/PDImage.h"
#include "content/PDImageConverter.h"
#include "content/PDState.h"
#include "document/PDDocument.h"
#include "streams/MemoryDataStream.h"

// A document opened from the objects of a PdfBuilder (a catalog, page tree and page are
// added as objects 1 to 3), from which images are made by object number.
class ImageTestDocument {
 public:
  explicit ImageTestDocument(PdfBuilder pdf);

  TkvPDBaseObject* Object(int number);
  // The image XObject of object number (nullptr when it is not a stream).
  std::unique_ptr<TkvPDImage> Image(int number);
  // Converts object number; fails the test when the conversion fails.
  TkvImagePixels Pixels(int number, const TkvPDState* state = nullptr);

 private:
  std::string FBytes;
  TkvMemoryDataStream FData;
  TkvPDDocument FDocument;
};

// A state whose fill colour is the DeviceRGB colour (r, g, b) in 0 ... 1.
std::unique_ptr<TkvPDState> FillState(double r, double g, double b);

// Reading converted pixels.
uint8_t GrayAt(const TkvImagePixels& pixels, int x, int y);
std::array<uint8_t, 3> RGBAt(const TkvImagePixels& pixels, int x, int y);
uint32_t ARGBAt(const TkvImagePixels& pixels, int x, int y);

// Bytes of tests/data/<folder>/<name>.
std::string TestData(const std::string& folder, const std::string& name);
// The zlib stream of bytes (for /FlateDecode data).
std::string Deflate(const std::string& bytes);
