#pragma once

#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

struct TkvGlyphFont;

// The fonts a print job draws glyphs in, so that its text reaches the printer as text in an
// embedded subset of each font rather than as filled outlines. Qt embeds only fonts it knows
// by a file or a database entry, so each font program is added to the application's fonts
// for the life of the job: a TrueType or OpenType program under a family name of its own, any
// other (Type 1, CFF) only when its family is not yet known. A font whose glyphs do not come
// back from the database as the program draws them is not used, and its glyphs stay outlines.
//
// One job's, on one thread. It must outlive the painting that used its fonts (the printer
// embeds them when the job ends): the fonts leave the database with it.
class TkvGlyphRunFonts {
 public:
  // Pixels per em beyond which glyphs are not drawn as text.
  static constexpr int kMaxPixelSize = 4096;

  TkvGlyphRunFonts();
  ~TkvGlyphRunFonts();
  TkvGlyphRunFonts(const TkvGlyphRunFonts&) = delete;
  TkvGlyphRunFonts& operator=(const TkvGlyphRunFonts&) = delete;

  // The font to draw glyph glyphIndex of font in at pixelSize pixels per em; an invalid font
  // when the glyph is to be drawn as an outline.
  QRawFont Font(const TkvGlyphFont& font, uint32_t glyphIndex, int pixelSize);

 private:
  enum class TVerdict { Unknown, Good, Bad };
  struct TFace {
    int Registration = -1;
    QFont Query;
    // The program loaded on its own, to which the database's glyphs are compared.
    QRawFont Probe;
    TVerdict Verdict = TVerdict::Bad;
    std::map<int, QRawFont> Sizes;
  };

  TFace& Face(const TkvGlyphFont& font);
  void Register(const TkvGlyphFont& font, TFace& face);
  // Whether the database's glyph glyphIndex is the program's.
  void Check(TFace& face, uint32_t glyphIndex, const QRawFont& drawn);

  uint64_t FSession;
  std::unordered_map<uint64_t, TFace> FFaces;  // by TkvGlyphFont::Id
};
