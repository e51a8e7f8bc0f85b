// Font loading: the input is a font program (Type 1, CFF, TrueType, OpenType, CID-keyed)
// whose glyphs are drawn by code, by glyph index and by name, as the devices ask for them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/FontProcessor.h"

namespace {

constexpr int kPixelSize = 50;
constexpr char16_t kCodes = 96;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int error = 0;
  std::unique_ptr<TkvFontProcessor> processor = TkvFontProcessor::CreateFromProgram(
      std::vector<uint8_t>(data, data + size), error, kPixelSize);
  if (!processor) return 0;
  TkvGlyphCallback ignore = [](const TkvPointsList&, bool, bool, double, double) {};
  double x = 0, y = 0;
  for (char16_t code = 0; code < kCodes; ++code) {
    std::u16string text(1, code + 32);
    processor->DrawGlyph(text, kPixelSize, TkvFontProcessor::kModeCharCode, ignore, true, y, x);
    text[0] = code;
    processor->DrawGlyph(text, kPixelSize, TkvFontProcessor::kModeGlyphIndex, ignore, false, y, x);
  }
  for (std::u16string name : {u"A", u"a", u".notdef", u"space", u"uni0041"}) {
    processor->DrawGlyph(name, kPixelSize, TkvFontProcessor::kModeGlyphName, ignore, false, y, x);
  }
  return 0;
}
