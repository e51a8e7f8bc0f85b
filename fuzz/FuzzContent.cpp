// The content interpreter on a page: the input is the content stream of page 1 of a
// document whose resources hold one of each kind the operators name (a standard font, a
// Type 3 font, an image, a form, an ExtGState, colour spaces, a pattern and a shading),
// rendered on a device that asks for Type 3 glyphs and text character by character.
#include <cstdint>
#include <map>
#include <string>

#include "base/PDFProcessor.h"
#include "content/PDExportDevice.h"
#include "content/PDPageRenderer.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "streams/MemoryDataStream.h"

namespace {

const std::map<int, std::string>& Objects() {
  static const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
       "/Resources 5 0 R >>"},
      {5,
       "<< /Font << /F1 6 0 R /F2 7 0 R >> /XObject << /Im1 8 0 R /Fm1 9 0 R >> "
       "/ExtGState << /G1 << /CA 0.5 /ca 0.5 /LW 2 /D [[3 1] 0] >> >> "
       "/ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <000000FF8000>] "
       "/CS2 [/Separation /Spot /DeviceCMYK 10 0 R] /CS3 [/Pattern /DeviceRGB] >> "
       "/Pattern << /P1 << /PatternType 2 /Shading 11 0 R >> >> "
       "/Shading << /Sh1 11 0 R >> >>"},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {7,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
       "/CharProcs << /a 12 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 "
       "/LastChar 97 /Widths [10] /Resources << >> >>"},
      {10, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>"},
      {11,
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
  };
  return objects;
}

std::string Stream(const std::string& dictionary, std::string_view data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

// The document with content as page 1's content stream.
std::string Document(std::string_view content) {
  std::map<int, std::string> objects = Objects();
  objects[4] = Stream("", content);
  objects[8] = Stream(
      "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string(12, '\x80'));
  objects[9] =
      Stream("/Subtype /Form /BBox [0 0 50 50]", "0 0 m 10 10 l S 1 0 0 rg 5 5 20 20 re f");
  objects[12] = Stream("", "10 0 0 0 10 10 d1 0 0 10 10 re f");
  std::string out = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    offsets[number] = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  size_t xref = out.size();
  int size = objects.rbegin()->first + 1;
  out += "xref\n0 " + std::to_string(size) + "\n";
  char line[32];
  for (int number = 0; number < size; ++number) {
    auto it = offsets.find(number);
    if (it == offsets.end()) {
      std::snprintf(line, sizeof line, "0000000000 65535 f \n");
    } else {
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", it->second);
    }
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Draws nothing, but asks for what a drawing device asks for.
class TkvFuzzDevice : public TkvPDExportDevice {
 public:
  TkvFuzzDevice() {
    FInterpretType3 = true;
    FPerCharText = true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = Document(std::string_view(reinterpret_cast<const char*>(data), size));
  TkvMemoryDataStream stream{std::string_view(file)};
  try {
    TkvPDDocument document;
    document.Open(&stream);
    TkvFuzzDevice device;
    TkvPDRenderSettings settings;
    TkvPDPageRenderer(document).Render(*document.Page(1), device, settings);
  } catch (const EPDFProcessor&) {
  }
  return 0;
}
