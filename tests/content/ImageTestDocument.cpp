/*
 * Turns PDF objects built in memory into decoded image pixels and reads single pixels back for the
 * image tests. The constructor opens the built bytes as a document, Image wraps one of its stream
 * objects, and Pixels attaches an optional state and runs the converter. GrayAt, RGBAt and ARGBAt
 * all go through PixelAt, which checks format and bounds before giving out a pointer. Failures are
 * recorded as non-fatal expectations, so each helper still returns a usable value.
 */
#include "ImageTestDocument.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "TestSupport.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "document/PDBaseDoc.h"

// The members are initialised in the order the header declares them: bytes, then the stream over
// them, then the document. They are destroyed in reverse, so the document goes before the data it
// was opened on.
ImageTestDocument::ImageTestDocument(PdfBuilder pdf)
    : FBytes(pdf.OnePageTree().Build()), FData(std::string_view(FBytes)) {
  FDocument.Open(&FData);
}

TkvPDBaseObject* ImageTestDocument::Object(int number) {
  return FDocument.BaseDoc()->GetObject(number);
}

std::unique_ptr<TkvPDImage> ImageTestDocument::Image(int number) {
  TkvPDBaseObject* object = Object(number);
  if (!object || !object->IsStream()) return nullptr;
  return std::make_unique<TkvPDImage>(object, &FDocument, FDocument.BaseDoc(), nullptr, "Im1");
}

TkvImagePixels ImageTestDocument::Pixels(int number, const TkvPDState* state) {
  TkvImagePixels pixels;
  std::unique_ptr<TkvPDImage> image = Image(number);
  // EXPECT_TRUE records the failure but does not return, so the next line has to leave before the
  // null image is used.
  EXPECT_TRUE(image) << "object " << number;
  if (!image) return pixels;
  image->SetState(state);
  EXPECT_TRUE(TkvPDImageConverter(*image).ToPixels(pixels)) << "object " << number;
  return pixels;
}

std::unique_ptr<TkvPDState> FillState(double r, double g, double b) {
  auto state = std::make_unique<TkvPDState>(0, 72, 72, nullptr);
  state->SetFillColorSpace(std::make_shared<TkvPDDeviceRGBColorSpace>());
  state->FillColor[0] = TkvPDColorSpace::ToFixed(r);
  state->FillColor[1] = TkvPDColorSpace::ToFixed(g);
  state->FillColor[2] = TkvPDColorSpace::ToFixed(b);
  return state;
}

namespace {

// The pixel's bytes, or nullptr (and a failure) when the image has no such pixel or
// another format.
const uint8_t* PixelAt(const TkvImagePixels& pixels, TkvImagePixels::TFormat format, int x, int y) {
  EXPECT_EQ(pixels.Format, format);
  // The byte count is checked as well as the coordinates, so a buffer shorter than Stride * Height
  // counts as having no such pixel. The cast makes the product a size_t instead of an int.
  bool inside = x >= 0 && y >= 0 && x < pixels.Width && y < pixels.Height &&
                pixels.Bytes.size() >= static_cast<size_t>(pixels.Stride) * pixels.Height;
  EXPECT_TRUE(inside) << "pixel " << x << "," << y << " of " << pixels.Width << " x "
                      << pixels.Height;
  if (!inside || pixels.Format != format) return nullptr;
  // With 4 bytes per pixel, x = 3 lies 12 bytes into the row.
  return pixels.Row(y) + static_cast<size_t>(x) * TkvImagePixels::BytesPerPixel(format);
}

}  // namespace

uint8_t GrayAt(const TkvImagePixels& pixels, int x, int y) {
  const uint8_t* p = PixelAt(pixels, TkvImagePixels::TFormat::fmGray8, x, y);
  return p ? p[0] : 0;
}

std::array<uint8_t, 3> RGBAt(const TkvImagePixels& pixels, int x, int y) {
  const uint8_t* p = PixelAt(pixels, TkvImagePixels::TFormat::fmRGB32, x, y);
  if (!p) return {};
  // memcpy reads the pixel as one native 32-bit value without assuming alignment. The value
  // 0xFF102030 passes the opacity check and comes back as {0x10, 0x20, 0x30}.
  uint32_t value = 0;
  std::memcpy(&value, p, sizeof value);
  EXPECT_EQ(value >> 24, 0xFFu) << "opaque pixel " << x << "," << y;
  return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

uint32_t ARGBAt(const TkvImagePixels& pixels, int x, int y) {
  const uint8_t* p = PixelAt(pixels, TkvImagePixels::TFormat::fmARGB32, x, y);
  uint32_t value = 0;
  if (p) std::memcpy(&value, p, sizeof value);
  return value;
}

std::string TestData(const std::string& folder, const std::string& name) {
  return TestSupport::ReadFile(std::string(ORVEX_TEST_DATA_DIR) + "/" + folder + "/" + name);
}

std::string Deflate(const std::string& bytes) {
  // compressBound gives the largest size compress can need for this input, so one call is enough.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
  // compress has replaced size with the length it really wrote; without the cut the stream would
  // end in leftover zero bytes.
  out.resize(size);
  return out;
}
