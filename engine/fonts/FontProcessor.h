#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"
#include "fonts/GlyphCache.h"
#include "fonts/GlyphOutline.h"
#include "fonts/PointsList.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Receives the outline of a drawn glyph: its segments in device pixels at the pen position, the
// outline's even-odd (A) and reverse-fill (B) flags, and the glyph's advance in pixels.
using TkvGlyphCallback = std::function<void(const TkvPointsList& points, bool fillFlagA,
                                            bool fillFlagB, double advanceY, double advanceX)>;

// Turns the glyphs of one font program into outlines for the output devices, through FreeType.
//
// A device creates one processor per font program and asks it for each character drawn. The
// callers' conventions:
// - the pixel size is the rounded font size, at least 50 so that hinting does not distort small
//   text; the device scales the outline by size / 50 below that;
// - fonts of the Type 1 family are asked by glyph name (kModeGlyphName) when the character has
//   one, else by code (kModeCharCode); CID fonts by glyph index (kModeGlyphIndex); other fonts
//   by code, and when that gives kNoGlyph the device asks once more for the code plus
//   kSymbolCodeOffset (16-bit arithmetic), where symbolic TrueType fonts keep their codes.
//
// The face is opened at the first request and stays open for the life of the processor, and
// each request's outline is kept in a bounded memo, so a repeated glyph costs a lookup. A
// processor serves one thread, and must not be asked again from inside its own callback.
class TkvFontProcessor : public TkvObject {
 public:
  // How DrawGlyph reads its text.
  static constexpr uint8_t kModeCharCode = 0;    // text[0] is a character code
  static constexpr uint8_t kModeGlyphIndex = 1;  // text[0] is a glyph index
  static constexpr uint8_t kModeGlyphName = 2;   // the text is a glyph name

  // Result codes of the processor's own; any other non-zero result is FreeType's error.
  static constexpr int kNoGlyph = 25;         // no glyph for the code or name
  static constexpr int kNotOutline = 26;      // the glyph is not an outline (a bitmap, ...)
  static constexpr int kLibraryFailure = 33;  // FreeType could not be initialised

  // Symbolic TrueType fonts map their one-byte codes into the private-use range from here.
  static constexpr char16_t kSymbolCodeOffset = 0xF000;

  // A processor over a copy of a font program (Type 1, CFF, TrueType, OpenType, CID-keyed).
  // error is kLibraryFailure when FreeType cannot be initialised, 0 otherwise: a program
  // FreeType rejects fails at the first request, with FreeType's error.
  static std::unique_ptr<TkvFontProcessor> CreateFromProgram(std::vector<uint8_t> program,
                                                             int& error, int pixelSize);
  // A processor over an installed font file, face 0; errors as for a program.
  static std::unique_ptr<TkvFontProcessor> CreateFromFile(std::string path, int& error,
                                                          int pixelSize);
  ~TkvFontProcessor() override;

  // Draws one glyph: finds it as mode says, loads it hinted at pixelSize pixels per em and, on
  // success (result 0), calls callback once with the outline placed at (penX, penY), shifted
  // right by the kerning between the previous glyph and this one when kerning is set, then
  // advances penX by the glyph's unkerned advance. penY is left as it is. Nothing is called
  // back on failure.
  int DrawGlyph(std::u16string_view text, int pixelSize, uint8_t mode,
                const TkvGlyphCallback& callback, bool kerning, double& penY, double& penX);

  // The size given at creation.
  int PixelSize() const { return FPixelSize; }
  // The control box of the last glyph drawn.
  const TkvGlyphBox& GlyphBox() const { return FGlyphBox; }
  // The face's index of the last glyph drawn.
  uint32_t GlyphIndex() const { return FPrevGlyph; }
  // The program the processor reads: its bytes, or the file they are in.
  const std::vector<uint8_t>& Program() const { return FFontData; }
  const std::string& ProgramFile() const { return FFontPath; }

  // The face of the program, opened on the first call; nullptr when FreeType rejects the
  // program. For lookups beyond DrawGlyph's modes (TkvGlyphLookup), which may select its
  // character maps.
  FT_FaceRec_* Face();

  // Bounds the outline memo; 0 turns it off, so that every request loads its glyph.
  void SetCacheSize(size_t entries) { FCache.SetMaxEntries(entries); }
  size_t CachedGlyphs() const { return FCache.Count(); }

 private:
  struct TLibraryDeleter {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct TFaceDeleter {
    void operator()(FT_FaceRec_* face) const;
  };

  explicit TkvFontProcessor(int pixelSize);

  int OpenFace();
  int UseSize(int pixelSize);
  int FindGlyphIndex(const TkvGlyphKey& key, uint32_t& index);
  int FindCharIndex(uint32_t code, uint32_t& index);
  TkvGlyphOutline LoadOutline(const TkvGlyphKey& key);
  int DecomposeGlyph(TkvGlyphOutline& glyph);
  double KerningOffset(uint32_t index, int pixelSize);

  std::unique_ptr<FT_LibraryRec_, TLibraryDeleter> FLibrary;
  // One of the two names the font program; the face reads FFontData in place.
  std::vector<uint8_t> FFontData;
  std::string FFontPath;
  int FPixelSize;

  // Declared after the library and the data so that it is closed before them.
  std::unique_ptr<FT_FaceRec_, TFaceDeleter> FFace;
  int FFaceError = 0;
  // The pixel size the face is set to; 0 before the first.
  int FFaceSize = 0;
  uint32_t FPrevGlyph = 0;
  TkvGlyphBox FGlyphBox;
  TkvGlyphCache FCache;
  // The outline handed to the callback, reused so that a memo hit allocates nothing.
  TkvPointsList FPoints;
};
