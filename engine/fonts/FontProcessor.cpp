#include "fonts/FontProcessor.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// TrueType keeps the pixels per em in 16 bits; larger sizes would wrap around.
constexpr int kMaxPixelSize = 0xFFFF;
// FT_Get_CMap_Format's answer for a table of Unicode variation sequences.
constexpr FT_Long kVariationSequencesFormat = 14;

double Pixels(FT_Pos value) {
  return static_cast<double>(value) / 64.0;
}

// The decomposition callbacks: FreeType's 26.6 coordinates with y upwards become pixels with y
// downwards.
int OnMoveTo(const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->MoveTo(Pixels(to->x), -Pixels(to->y));
  return 0;
}

int OnLineTo(const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->LineTo(Pixels(to->x), -Pixels(to->y));
  return 0;
}

int OnConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->QuadTo(Pixels(control->x), -Pixels(control->y), Pixels(to->x),
                                            -Pixels(to->y));
  return 0;
}

int OnCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
              void* user) {
  static_cast<TkvPointsList*>(user)->CubicTo(Pixels(control1->x), -Pixels(control1->y),
                                             Pixels(control2->x), -Pixels(control2->y),
                                             Pixels(to->x), -Pixels(to->y));
  return 0;
}

const FT_Outline_Funcs kDecomposer = {OnMoveTo, OnLineTo, OnConicTo, OnCubicTo, 0, 0};

// The outline's control box grid-fitted outwards, in whole pixels.
TkvGlyphBox PixelBox(const FT_Outline& outline) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  auto floor = [](FT_Pos v) { return static_cast<int>((v & -64) / 64); };
  auto ceil = [](FT_Pos v) { return static_cast<int>(((v + 63) & -64) / 64); };
  return {floor(box.xMin), floor(box.yMin), ceil(box.xMax), ceil(box.yMax)};
}

// A glyph name arrives as wide text; FreeType takes it as a C string of bytes, so a name with a
// unit outside one byte, or a zero that would cut it short, cannot name a glyph.
bool NameBytes(std::u16string_view text, std::string& name) {
  for (char16_t unit : text) {
    if (unit == 0 || unit > 0xFF) return false;
    name += static_cast<char>(unit);
  }
  return true;
}

// The memo key of a request; false when the text cannot name a glyph in that mode.
bool MakeKey(std::u16string_view text, uint8_t mode, int pixelSize, TkvGlyphKey& key) {
  if (text.empty()) return false;
  key.Mode = mode;
  key.PixelSize = pixelSize;
  switch (mode) {
    case TkvFontProcessor::kModeCharCode:
    case TkvFontProcessor::kModeGlyphIndex:
      key.Value = text[0];
      return true;
    case TkvFontProcessor::kModeGlyphName:
      return NameBytes(text, key.Name);
    default:
      return false;
  }
}

}  // namespace

void TkvFontProcessor::TLibraryDeleter::operator()(FT_LibraryRec_* library) const {
  FT_Done_FreeType(library);
}

void TkvFontProcessor::TFaceDeleter::operator()(FT_FaceRec_* face) const {
  FT_Done_Face(face);
}

TkvFontProcessor::TkvFontProcessor(int pixelSize) : FPixelSize(pixelSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) FLibrary.reset(library);
}

TkvFontProcessor::~TkvFontProcessor() = default;

std::unique_ptr<TkvFontProcessor> TkvFontProcessor::CreateFromProgram(std::vector<uint8_t> program,
                                                                      int& error, int pixelSize) {
  std::unique_ptr<TkvFontProcessor> processor(new TkvFontProcessor(pixelSize));
  processor->FFontData = std::move(program);
  error = processor->FLibrary ? 0 : kLibraryFailure;
  return processor;
}

std::unique_ptr<TkvFontProcessor> TkvFontProcessor::CreateFromFile(std::string path, int& error,
                                                                   int pixelSize) {
  std::unique_ptr<TkvFontProcessor> processor(new TkvFontProcessor(pixelSize));
  processor->FFontPath = std::move(path);
  error = processor->FLibrary ? 0 : kLibraryFailure;
  return processor;
}

int TkvFontProcessor::DrawGlyph(std::u16string_view text, int pixelSize, uint8_t mode,
                                const TkvGlyphCallback& callback, bool kerning, double& penY,
                                double& penX) {
  if (!FLibrary) return kLibraryFailure;
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return FT_Err_Invalid_Pixel_Size;
  if (int error = OpenFace()) return error;
  TkvGlyphKey key;
  if (!MakeKey(text, mode, pixelSize, key)) return kNoGlyph;

  const TkvGlyphOutline* glyph = FCache.Find(key);
  if (!glyph) {
    TkvGlyphOutline loaded = LoadOutline(key);
    glyph = &FCache.Add(std::move(key), std::move(loaded));
  }
  if (!glyph->Found) return glyph->Result;

  // Kerning depends on the previous glyph, so it is applied per call, never memoised.
  const double kernOffset = kerning ? KerningOffset(glyph->GlyphIndex, pixelSize) : 0.0;
  FPrevGlyph = glyph->GlyphIndex;
  if (glyph->Result != 0) return glyph->Result;

  FGlyphBox = glyph->Box;
  const double startX = penX;
  const double advanceX = glyph->AdvanceX;
  FPoints.AssignShifted(glyph->Points, kernOffset + startX, penY);
  if (callback) callback(FPoints, glyph->FillFlagA, glyph->FillFlagB, glyph->AdvanceY, advanceX);
  penX = startX + advanceX;
  return 0;
}

FT_FaceRec_* TkvFontProcessor::Face() {
  if (!FLibrary || OpenFace() != 0) return nullptr;
  return FFace.get();
}

// Opens the face once; a program FreeType rejects keeps answering with the same error.
int TkvFontProcessor::OpenFace() {
  if (FFace || FFaceError != 0) return FFaceError;
  FT_Face face = nullptr;
  if (FFontPath.empty()) {
    FFaceError = FT_New_Memory_Face(FLibrary.get(), FFontData.data(),
                                    static_cast<FT_Long>(FFontData.size()), 0, &face);
  } else {
    FFaceError = FT_New_Face(FLibrary.get(), FFontPath.c_str(), 0, &face);
  }
  if (FFaceError == 0) FFace.reset(face);
  return FFaceError;
}

// Scales the face to pixelSize pixels per em at 72 dpi, when it is not already.
int TkvFontProcessor::UseSize(int pixelSize) {
  if (FFaceSize == pixelSize) return 0;
  const FT_F26Dot6 size = static_cast<FT_F26Dot6>(pixelSize) * 64;
  FFaceSize = 0;
  if (FT_Error error = FT_Set_Char_Size(FFace.get(), size, size, 72, 72)) return error;
  FFaceSize = pixelSize;
  return 0;
}

int TkvFontProcessor::FindGlyphIndex(const TkvGlyphKey& key, uint32_t& index) {
  switch (key.Mode) {
    case kModeCharCode:
      return FindCharIndex(key.Value, index);
    case kModeGlyphIndex:
      index = key.Value;
      return 0;
    default:
      index = FT_Get_Name_Index(FFace.get(), key.Name.c_str());
      return index != 0 ? 0 : kNoGlyph;
  }
}

// Asks the character maps of the face in its own order; the first map that knows the code
// wins. A face without maps finds nothing: selecting the Unicode map first, as a face without
// maps invites, cannot succeed either. Maps of variation sequences are passed over: they map
// no single codes, and FreeType refuses to make them current.
int TkvFontProcessor::FindCharIndex(uint32_t code, uint32_t& index) {
  FT_Face face = FFace.get();
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap charmap = face->charmaps[i];
    if (FT_Get_CMap_Format(charmap) == kVariationSequencesFormat) continue;
    if (FT_Error error = FT_Set_Charmap(face, charmap)) return error;
    index = FT_Get_Char_Index(face, code);
    if (index != 0) return 0;
  }
  return kNoGlyph;
}

TkvGlyphOutline TkvFontProcessor::LoadOutline(const TkvGlyphKey& key) {
  TkvGlyphOutline glyph;
  glyph.Result = UseSize(key.PixelSize);
  if (glyph.Result == 0) glyph.Result = FindGlyphIndex(key, glyph.GlyphIndex);
  if (glyph.Result != 0) return glyph;
  glyph.Found = true;
  glyph.Result = DecomposeGlyph(glyph);
  if (glyph.Result != 0) glyph.Points.Clear();
  return glyph;
}

// Loads the glyph scaled and hinted, and takes its outline at the origin, unkerned.
int TkvFontProcessor::DecomposeGlyph(TkvGlyphOutline& glyph) {
  FT_Face face = FFace.get();
  if (FT_Error error = FT_Load_Glyph(face, glyph.GlyphIndex, FT_LOAD_DEFAULT)) return error;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return kNotOutline;
  glyph.Box = PixelBox(slot->outline);
  if (FT_Error error = FT_Outline_Decompose(&slot->outline, &kDecomposer, &glyph.Points)) {
    return error;
  }
  glyph.FillFlagA = (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
  glyph.FillFlagB = (slot->outline.flags & FT_OUTLINE_REVERSE_FILL) != 0;
  glyph.AdvanceX = Pixels(slot->advance.x);
  glyph.AdvanceY = Pixels(slot->advance.y);
  return 0;
}

// The horizontal kerning in pixels between the previous glyph and this one, grid-fitted.
double TkvFontProcessor::KerningOffset(uint32_t index, int pixelSize) {
  if (FPrevGlyph == 0 || index == 0 || UseSize(pixelSize) != 0) return 0.0;
  FT_Vector kerning;
  if (FT_Get_Kerning(FFace.get(), FPrevGlyph, index, FT_KERNING_DEFAULT, &kerning)) return 0.0;
  return Pixels(kerning.x);
}
