#include "fonts/FontProcessor.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace {

using Processor = std::unique_ptr<TkvFontProcessor>;
constexpr uint8_t kCode = TkvFontProcessor::kModeCharCode;
constexpr uint8_t kIndex = TkvFontProcessor::kModeGlyphIndex;
constexpr uint8_t kName = TkvFontProcessor::kModeGlyphName;
constexpr int kNoGlyph = TkvFontProcessor::kNoGlyph;

const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kLiberationSerif =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kNimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string kNimbusRomanType1 = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
const std::string kNimbusSansCff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kNimbusRomanCff = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";

bool Installed(const std::string& path) {
  return std::filesystem::exists(path);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string bytes = TestSupport::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

Processor FromProgram(std::vector<uint8_t> program) {
  int error = -1;
  Processor processor = TkvFontProcessor::CreateFromProgram(std::move(program), error, 50);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(processor->PixelSize(), 50);
  return processor;
}

Processor FromFontFile(const std::string& path) {
  return FromProgram(ReadBytes(path));
}

std::u16string Code(char16_t code) {
  return std::u16string(1, code);
}
std::u16string Name(std::string_view name) {
  return std::u16string(name.begin(), name.end());
}

// One DrawGlyph call: its result, what reached the callback and the pen afterwards.
struct TDrawn {
  int Result = -1;
  int Calls = 0;
  std::vector<double> Points;
  bool FillFlagA = false;
  bool FillFlagB = false;
  double AdvanceX = 0;
  double AdvanceY = 0;
  double PenX = 0;
  double PenY = 0;
  bool operator==(const TDrawn&) const = default;
};

// Draws one glyph and checks the callback contract: called once on success, never otherwise.
TDrawn Draw(TkvFontProcessor& processor, std::u16string_view text, uint8_t mode, int pixelSize = 50,
            bool kerning = false, double penX = 0, double penY = 0) {
  TDrawn drawn;
  drawn.PenX = penX;
  drawn.PenY = penY;
  auto callback = [&](const TkvPointsList& points, bool fillFlagA, bool fillFlagB, double advanceY,
                      double advanceX) {
    ++drawn.Calls;
    drawn.Points.assign(points.Values().begin(), points.Values().end());
    drawn.FillFlagA = fillFlagA;
    drawn.FillFlagB = fillFlagB;
    drawn.AdvanceX = advanceX;
    drawn.AdvanceY = advanceY;
  };
  drawn.Result =
      processor.DrawGlyph(text, pixelSize, mode, callback, kerning, drawn.PenY, drawn.PenX);
  EXPECT_EQ(drawn.Calls, drawn.Result == 0 ? 1 : 0) << "result " << drawn.Result;
  if (drawn.Result != 0) {
    EXPECT_EQ(drawn.PenX, penX);
  }
  EXPECT_EQ(drawn.PenY, penY);
  return drawn;
}

// The glyph index FreeType itself gives a glyph name, for the lookups by index.
unsigned IndexOfName(const std::string& path, const char* name) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return 0;
  FT_Face face;
  unsigned index = 0;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    index = FT_Get_Name_Index(face, name);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return index;
}

// Walks a point list segment by segment; false when the layout is broken.
bool ForEachSegment(const std::vector<double>& values,
                    const std::function<void(int tag, const double* points)>& visit) {
  size_t i = 0;
  while (i < values.size()) {
    const int count = TkvPointsList::PointCount(values[i]);
    if (count == 0 || i + 1 + 2 * count > values.size()) return false;
    visit(static_cast<int>(values[i]), &values[i + 1]);
    i += 1 + 2 * count;
  }
  return true;
}

// The x (even = false) or y (true) coordinates of a point list.
std::vector<double> Coordinates(const std::vector<double>& values, bool y) {
  std::vector<double> out;
  ForEachSegment(values, [&](int tag, const double* points) {
    for (int p = 0; p < TkvPointsList::PointCount(tag); ++p) out.push_back(points[2 * p + y]);
  });
  return out;
}

// ---- Hand-made font programs ----------------------------------------------------------------

// Big-endian bytes of a font table.
struct TBytes {
  std::vector<uint8_t> Data;
  TBytes& U16(unsigned v) {
    Data.push_back(static_cast<uint8_t>(v >> 8));
    Data.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  TBytes& I16(int v) { return U16(static_cast<unsigned>(v) & 0xFFFF); }
  TBytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  TBytes& Append(const std::vector<uint8_t>& bytes) {
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *this;
  }
};

struct TCmap {
  unsigned Platform;
  unsigned Encoding;
  std::vector<uint8_t> Subtable;
};

// A segment-mapping (format 4) subtable with one segment per code.
std::vector<uint8_t> Format4(const std::vector<std::pair<unsigned, unsigned>>& codeToGlyph) {
  std::vector<std::pair<unsigned, unsigned>> map = codeToGlyph;
  map.emplace_back(0xFFFF, 0);
  const unsigned segments = static_cast<unsigned>(map.size());
  unsigned searchRange = 2;
  unsigned entrySelector = 0;
  while (searchRange * 2 <= segments * 2) {
    searchRange *= 2;
    ++entrySelector;
  }
  TBytes t;
  t.U16(4).U16(16 + 8 * segments).U16(0).U16(segments * 2);
  t.U16(searchRange).U16(entrySelector).U16(segments * 2 - searchRange);
  for (auto [code, glyph] : map) t.U16(code);
  t.U16(0);
  for (auto [code, glyph] : map) t.U16(code);
  for (auto [code, glyph] : map) t.U16(code == 0xFFFF ? 1 : (glyph - code) & 0xFFFF);
  for (size_t i = 0; i < map.size(); ++i) t.U16(0);
  return t.Data;
}

// An empty table of Unicode variation sequences (format 14).
std::vector<uint8_t> Format14() {
  return TBytes().U16(14).U32(10).U32(0).Data;
}

// A TrueType font at 1000 units per em with two glyphs: an empty .notdef and a square from
// (100, 0) to (600, 700) with advance 600, no hinting instructions; with the given character
// maps and, when kernSquares is not 0, that kerning between two squares.
std::vector<uint8_t> TinyTrueType(const std::vector<TCmap>& cmaps, int kernSquares = 0) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;

  TBytes cmap;
  cmap.U16(0).U16(static_cast<unsigned>(cmaps.size()));
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(cmaps.size());
  for (const TCmap& c : cmaps) {
    cmap.U16(c.Platform).U16(c.Encoding).U32(offset);
    offset += static_cast<uint32_t>(c.Subtable.size());
  }
  for (const TCmap& c : cmaps) cmap.Append(c.Subtable);
  tables.emplace_back("cmap", cmap.Data);

  TBytes glyf;
  glyf.I16(1).I16(100).I16(0).I16(600).I16(700).U16(3).U16(0);
  glyf.Append({1, 1, 1, 1});
  glyf.I16(100).I16(0).I16(500).I16(0);
  glyf.I16(0).I16(700).I16(0).I16(-700);
  tables.emplace_back("glyf", glyf.Data);

  TBytes head;
  head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(3).U16(1000);
  head.U32(0).U32(0).U32(0).U32(0);
  head.I16(100).I16(0).I16(600).I16(700).U16(0).U16(8).I16(2).I16(0).I16(0);
  tables.emplace_back("head", head.Data);

  TBytes hhea;
  hhea.U32(0x00010000).I16(800).I16(-200).I16(0).U16(600).I16(0).I16(0).I16(600);
  hhea.I16(1).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).U16(2);
  tables.emplace_back("hhea", hhea.Data);

  tables.emplace_back("hmtx", TBytes().U16(600).I16(0).U16(600).I16(100).Data);

  if (kernSquares != 0) {
    TBytes kern;
    kern.U16(0).U16(1).U16(0).U16(20).U16(0x0001).U16(1).U16(6).U16(0).U16(0);
    kern.U16(1).U16(1).I16(kernSquares);
    tables.emplace_back("kern", kern.Data);
  }

  tables.emplace_back("loca",
                      TBytes().U16(0).U16(0).U16(static_cast<unsigned>(glyf.Data.size() / 2)).Data);

  TBytes maxp;
  maxp.U32(0x00010000).U16(2).U16(4).U16(1).U16(0).U16(0).U16(2);
  for (int i = 0; i < 8; ++i) maxp.U16(0);
  tables.emplace_back("maxp", maxp.Data);

  const unsigned count = static_cast<unsigned>(tables.size());
  TBytes font;
  font.U32(0x00010000).U16(count).U16(64).U16(2).U16(count * 16 - 64);
  uint32_t at = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    font.Append({tag.begin(), tag.end()}).U32(0).U32(at).U32(static_cast<uint32_t>(data.size()));
    at += static_cast<uint32_t>((data.size() + 3) & ~size_t{3});
  }
  for (const auto& [tag, data] : tables) {
    font.Append(data);
    font.Data.resize((font.Data.size() + 3) & ~size_t{3});
  }
  return font.Data;
}

// A bitmap-only font (BDF) with one glyph, "A", in a 50-pixel strike.
std::vector<uint8_t> BitmapFont() {
  const std::string bdf =
      "STARTFONT 2.1\n"
      "FONT -test-bitmap-medium-r-normal--50-500-72-72-c-250-iso10646-1\n"
      "SIZE 50 72 72\n"
      "FONTBOUNDINGBOX 8 8 0 0\n"
      "STARTPROPERTIES 5\n"
      "PIXEL_SIZE 50\n"
      "FONT_ASCENT 40\n"
      "FONT_DESCENT 10\n"
      "CHARSET_REGISTRY \"ISO10646\"\n"
      "CHARSET_ENCODING \"1\"\n"
      "ENDPROPERTIES\n"
      "CHARS 1\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 25 0\nBBX 8 8 0 0\nBITMAP\n"
      "FF\n81\n81\n81\n81\n81\n81\nFF\n"
      "ENDCHAR\n"
      "ENDFONT\n";
  return {bdf.begin(), bdf.end()};
}

// The square of TinyTrueType at 50 pixels per em (0.05 pixels per unit), y downwards.
std::vector<double> SquareAt(double x, double y) {
  return {ptMoveTo, 5 + x,    0 + y,  ptLineTo, 5 + x,    -35 + y, ptLineTo, 30 + x,
          -35 + y,  ptLineTo, 30 + x, 0 + y,    ptLineTo, 5 + x,   0 + y};
}

// ---- The point list ----------------------------------------------------------------------

TEST(PointsListTest, SegmentsAreTagsFollowedByTheirPoints) {
  TkvPointsList list;
  list.MoveTo(1, 2);
  list.LineTo(3, 4);
  list.QuadTo(5, 6, 7, 8);
  list.CubicTo(9, 10, 11, 12, 13, 14);
  const std::vector<double> expected = {1, 1, 2, 2, 3, 4, 3, 5, 6, 7, 8, 4, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(std::vector<double>(list.Values().begin(), list.Values().end()), expected);

  TkvPointsList shifted;
  shifted.AssignShifted(list, 100, -1000);
  const std::vector<double> moved = {1,   101,  -998, 2,   103,  -996, 3,    105, -994,
                                     107, -992, 4,    109, -990, 111,  -988, 113, -986};
  EXPECT_EQ(std::vector<double>(shifted.Values().begin(), shifted.Values().end()), moved);

  shifted.AssignShifted(TkvPointsList(), 1, 1);
  EXPECT_EQ(shifted.Size(), 0u);
}

TEST(PointsListTest, PointCounts) {
  const std::pair<double, int> kCases[] = {{ptMoveTo, 1},  {ptLineTo, 1}, {ptQuadTo, 2},
                                           {ptCubicTo, 3}, {0, 0},        {5, 0},
                                           {1.5, 0},       {-1, 0},       {NAN, 0}};
  for (auto [tag, count] : kCases) EXPECT_EQ(TkvPointsList::PointCount(tag), count) << tag;
}

// ---- Outlines of real fonts ----------------------------------------------------------------

struct TShapeCase {
  const std::string* Path;
  bool PostScript;  // Type 1 and CFF outlines: cubic curves, reverse fill
};

const TShapeCase kShapeCases[] = {
    {&kLiberationSans, false}, {&kDejaVuSans, false},      {&kNimbusSansType1, true},
    {&kNimbusSansCff, true},   {&kNimbusRomanType1, true},
};

// "H" stands on the baseline: with y downwards its top has negative y.
TEST(FontProcessorTest, OutlineShapeAndPen) {
  int tried = 0;
  for (const TShapeCase& c : kShapeCases) {
    if (!Installed(*c.Path)) continue;
    ++tried;
    SCOPED_TRACE(*c.Path);
    Processor processor = FromFontFile(*c.Path);
    const TDrawn h = Draw(*processor, Code(u'H'), kCode);
    ASSERT_EQ(h.Result, 0);
    ASSERT_FALSE(h.Points.empty());
    EXPECT_EQ(h.Points[0], ptMoveTo);

    std::set<int> tags;
    EXPECT_TRUE(ForEachSegment(h.Points, [&](int tag, const double*) { tags.insert(tag); }));
    EXPECT_TRUE(tags.count(ptLineTo));

    const std::vector<double> ys = Coordinates(h.Points, true);
    EXPECT_LT(*std::min_element(ys.begin(), ys.end()), -30);  // the cap height, about 36 px
    EXPECT_GT(*std::min_element(ys.begin(), ys.end()), -40);
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 0);  // hinted onto the baseline
    EXPECT_GT(h.AdvanceX, 30);
    EXPECT_EQ(h.AdvanceY, 0);
    EXPECT_EQ(h.PenX, h.AdvanceX);
    EXPECT_FALSE(h.FillFlagA);
    EXPECT_EQ(h.FillFlagB, c.PostScript);

    // Curves: quadratic in TrueType, cubic in PostScript outlines.
    const TDrawn o = Draw(*processor, Code(u'o'), kCode);
    ASSERT_EQ(o.Result, 0);
    tags.clear();
    EXPECT_TRUE(ForEachSegment(o.Points, [&](int tag, const double*) { tags.insert(tag); }));
    EXPECT_EQ(tags.count(ptQuadTo) > 0, !c.PostScript);
    EXPECT_EQ(tags.count(ptCubicTo) > 0, c.PostScript);

    // At a pen position every x moves by pen x and every y by pen y; pen y stays.
    const TDrawn placed = Draw(*processor, Code(u'H'), kCode, 50, false, 100.5, 200.25);
    ASSERT_EQ(placed.Result, 0);
    ASSERT_EQ(placed.Points.size(), h.Points.size());
    EXPECT_EQ(placed.PenX, 100.5 + h.AdvanceX);
    const std::vector<double> xs = Coordinates(h.Points, false);
    const std::vector<double> placedXs = Coordinates(placed.Points, false);
    const std::vector<double> placedYs = Coordinates(placed.Points, true);
    for (size_t i = 0; i < xs.size(); ++i) {
      EXPECT_EQ(placedXs[i], xs[i] + 100.5);
      EXPECT_EQ(placedYs[i], ys[i] + 200.25);
    }
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

// The control box is that of every point, grid-fitted outwards, y upwards.
TEST(FontProcessorTest, GlyphBoxEnclosesTheOutline) {
  int tried = 0;
  for (const TShapeCase& c : kShapeCases) {
    if (!Installed(*c.Path)) continue;
    ++tried;
    SCOPED_TRACE(*c.Path);
    Processor processor = FromFontFile(*c.Path);
    for (char16_t code : u"Hgo@") {
      if (code == 0) continue;
      const TDrawn drawn = Draw(*processor, Code(code), kCode);
      ASSERT_EQ(drawn.Result, 0);
      const std::vector<double> xs = Coordinates(drawn.Points, false);
      const std::vector<double> ys = Coordinates(drawn.Points, true);
      const TkvGlyphBox& box = processor->GlyphBox();
      EXPECT_EQ(box.XMin, std::floor(*std::min_element(xs.begin(), xs.end())));
      EXPECT_EQ(box.XMax, std::ceil(*std::max_element(xs.begin(), xs.end())));
      EXPECT_EQ(box.YMin, std::floor(-*std::max_element(ys.begin(), ys.end())));
      EXPECT_EQ(box.YMax, std::ceil(-*std::min_element(ys.begin(), ys.end())));
    }
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

struct TModesCase {
  const std::string* Path;
  const char* GlyphName;
  char16_t Code;
};

// By name, by code and by glyph index the same glyph gives the same outline.
TEST(FontProcessorTest, ModesAgreeOnTheSameGlyph) {
  const TModesCase kCases[] = {
      {&kNimbusSansType1, "A", 65},      {&kNimbusSansType1, "eacute", 0xE9},
      {&kNimbusRomanType1, "A", 65},     {&kNimbusRomanType1, "Euro", 0x20AC},
      {&kNimbusSansCff, "A", 65},        {&kNimbusRomanCff, "germandbls", 0xDF},
      {&kLiberationSans, "A", 65},       {&kLiberationSerif, "Adieresis", 0xC4},
      {&kDejaVuSans, "ampersand", u'&'},
  };
  int tried = 0;
  for (const TModesCase& c : kCases) {
    if (!Installed(*c.Path)) continue;
    ++tried;
    SCOPED_TRACE(*c.Path + " " + c.GlyphName);
    Processor processor = FromFontFile(*c.Path);
    const TDrawn byName = Draw(*processor, Name(c.GlyphName), kName);
    ASSERT_EQ(byName.Result, 0);
    EXPECT_FALSE(byName.Points.empty());
    EXPECT_EQ(Draw(*processor, Code(c.Code), kCode), byName);
    const unsigned index = IndexOfName(*c.Path, c.GlyphName);
    ASSERT_NE(index, 0u);
    EXPECT_EQ(Draw(*processor, Code(static_cast<char16_t>(index)), kIndex), byName);
    // Only the first unit of a code or index counts.
    EXPECT_EQ(Draw(*processor, Code(c.Code) + u"xyz", kCode), byName);
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

struct TMissingCase {
  const std::string* Path;
  std::u16string Text;
  uint8_t Mode;
  const char* What;
};

TEST(FontProcessorTest, MissingGlyphsGiveNoGlyph) {
  const std::u16string nulInName = std::u16string(u"A") + char16_t(0) + u"B";
  const TMissingCase kCases[] = {
      {&kNimbusSansType1, Name("no.such.glyph"), kName, "unknown name"},
      {&kLiberationSans, Name("no.such.glyph"), kName, "unknown name"},
      {&kNimbusSansCff, Name("no.such.glyph"), kName, "unknown name"},
      {&kNimbusSansType1, Code(0xE123), kCode, "private-use code"},
      {&kLiberationSans, Code(0xE123), kCode, "private-use code"},
      {&kNimbusSansCff, Code(0xE123), kCode, "private-use code"},
      {&kLiberationSans, u"", kCode, "empty text"},
      {&kLiberationSans, u"", kIndex, "empty text"},
      {&kLiberationSans, u"", kName, "empty text"},
      {&kLiberationSans, nulInName, kName, "zero inside a name"},
      {&kLiberationSans, u"A\u0100", kName, "unit beyond a byte in a name"},
      {&kLiberationSans, u"A", 3, "unknown mode"},
      {&kLiberationSans, Name(".notdef"), kName, "a name of glyph 0"},
  };
  int tried = 0;
  for (const TMissingCase& c : kCases) {
    if (!Installed(*c.Path)) continue;
    ++tried;
    SCOPED_TRACE(*c.Path + ": " + c.What);
    Processor processor = FromFontFile(*c.Path);
    EXPECT_EQ(Draw(*processor, c.Text, c.Mode).Result, kNoGlyph);
    EXPECT_EQ(Draw(*processor, c.Text, c.Mode).Result, kNoGlyph);  // and again from the memo
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

TEST(FontProcessorTest, LookupByGlyphIndex) {
  if (!Installed(kLiberationSans)) GTEST_SKIP() << "Liberation Sans absent";
  Processor processor = FromFontFile(kLiberationSans);
  // Index 0 is .notdef, which is drawn when asked for by index.
  const TDrawn notdef = Draw(*processor, Code(0), kIndex);
  EXPECT_EQ(notdef.Result, 0);
  EXPECT_FALSE(notdef.Points.empty());
  // An index beyond the font's glyphs is FreeType's error, not a missing glyph.
  const TDrawn beyond = Draw(*processor, Code(0xFFF0), kIndex);
  EXPECT_NE(beyond.Result, 0);
  EXPECT_NE(beyond.Result, kNoGlyph);
  EXPECT_EQ(beyond.Result, FT_Err_Invalid_Argument);
}

// A code goes through every character map in the face's order: 0x80 is no Unicode character
// in Liberation's first map, but the Macintosh map after it has Adieresis there.
TEST(FontProcessorTest, EveryCharacterMapIsAsked) {
  if (!Installed(kLiberationSans)) GTEST_SKIP() << "Liberation Sans absent";
  Processor processor = FromFontFile(kLiberationSans);
  const TDrawn adieresis = Draw(*processor, Name("Adieresis"), kName);
  ASSERT_EQ(adieresis.Result, 0);
  EXPECT_EQ(Draw(*processor, Code(0x80), kCode), adieresis);
}

// The symbolic TrueType case: a (3,0) map holds the codes from 0xF000 on. The code alone finds
// nothing; the caller's retry with the offset draws the glyph.
TEST(FontProcessorTest, SymbolicTrueTypeRetry) {
  Processor processor = FromProgram(TinyTrueType({{3, 0, Format4({{0xF041, 1}})}}));
  const char16_t code = u'A';
  EXPECT_EQ(Draw(*processor, Code(code), kCode).Result, kNoGlyph);
  const TDrawn retried =
      Draw(*processor, Code(code + TkvFontProcessor::kSymbolCodeOffset), kCode, 50, false, 10, 20);
  ASSERT_EQ(retried.Result, 0);
  EXPECT_EQ(retried.Points, SquareAt(10, 20));
  EXPECT_EQ(retried.AdvanceX, 30);
  EXPECT_EQ(retried.PenX, 40);
  EXPECT_FALSE(retried.FillFlagB);
}

// Maps are asked in order, passing over a map of variation sequences, which FreeType will not
// make current; stopping there would turn a glyph found further on into an error.
TEST(FontProcessorTest, CharacterMapsInOrderPastVariationSequences) {
  Processor processor = FromProgram(TinyTrueType(
      {{0, 3, Format4({{0x42, 1}})}, {0, 5, Format14()}, {3, 0, Format4({{0xF041, 1}})}}));
  EXPECT_EQ(Draw(*processor, Code(0x42), kCode).Points, SquareAt(0, 0));
  EXPECT_EQ(Draw(*processor, Code(0xF041), kCode).Points, SquareAt(0, 0));
  EXPECT_EQ(Draw(*processor, Code(0x41), kCode).Result, kNoGlyph);
}

// Kerning moves the second outline by the pair's amount; the pen advances by the unkerned
// advance. The hand-made pair is -100 units: -5 pixels at 50 pixels per em.
TEST(FontProcessorTest, KerningShiftsTheOutlineNotThePen) {
  Processor processor = FromProgram(TinyTrueType({{3, 1, Format4({{0x41, 1}, {0x42, 1}})}}, -100));
  double penX = 0;
  const TDrawn first = Draw(*processor, Code(u'A'), kCode, 50, true, penX);
  ASSERT_EQ(first.Result, 0);
  EXPECT_EQ(first.Points, SquareAt(0, 0));  // no previous glyph
  const TDrawn second = Draw(*processor, Code(u'B'), kCode, 50, true, first.PenX);
  ASSERT_EQ(second.Result, 0);
  EXPECT_EQ(second.Points, SquareAt(30 - 5, 0));
  EXPECT_EQ(second.PenX, 60);
  // A missing glyph in between leaves the previous glyph as it was.
  EXPECT_EQ(Draw(*processor, Code(u'Z'), kCode, 50, true).Result, kNoGlyph);
  EXPECT_EQ(Draw(*processor, Code(u'A'), kCode, 50, true, 60).Points, SquareAt(60 - 5, 0));
  // A glyph that is found but fails to load still becomes the previous glyph.
  EXPECT_EQ(Draw(*processor, Code(0xFFF0), kIndex, 50, true).Result, FT_Err_Invalid_Argument);
  EXPECT_EQ(Draw(*processor, Code(u'B'), kCode, 50, true, 60).Points, SquareAt(60, 0));
  // Without the flag nothing moves.
  EXPECT_EQ(Draw(*processor, Code(u'B'), kCode, 50, false, 90).Points, SquareAt(90, 0));
  // The same pair at 100 pixels per em: the square's left edge at 10 pixels moves by -10.
  EXPECT_EQ(Draw(*processor, Code(u'B'), kCode, 100, true).Points[1], 0);
}

TEST(FontProcessorTest, KerningInAnInstalledFont) {
  if (!Installed(kLiberationSans)) GTEST_SKIP() << "Liberation Sans absent";
  Processor plain = FromFontFile(kLiberationSans);
  Processor kerned = FromFontFile(kLiberationSans);
  const TDrawn a = Draw(*plain, Code(u'A'), kCode);
  EXPECT_EQ(Draw(*kerned, Code(u'A'), kCode, 50, true), a);  // nothing before it to kern with
  const TDrawn v = Draw(*plain, Code(u'V'), kCode, 50, false, 33);
  const TDrawn vKerned = Draw(*kerned, Code(u'V'), kCode, 50, true, 33);
  ASSERT_EQ(vKerned.Result, 0);
  EXPECT_EQ(vKerned.PenX, v.PenX);
  const std::vector<double> xs = Coordinates(v.Points, false);
  const std::vector<double> kernedXs = Coordinates(vKerned.Points, false);
  ASSERT_EQ(xs.size(), kernedXs.size());
  const double shift = kernedXs[0] - xs[0];
  EXPECT_LT(shift, 0);                  // "AV" closes up
  EXPECT_EQ(shift, std::round(shift));  // grid-fitted
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(kernedXs[i] - xs[i], shift);
  EXPECT_EQ(Coordinates(vKerned.Points, true), Coordinates(v.Points, true));
}

TEST(FontProcessorTest, BitmapGlyphsAreNotOutlines) {
  Processor processor = FromProgram(BitmapFont());
  EXPECT_EQ(Draw(*processor, Code(u'A'), kCode).Result, TkvFontProcessor::kNotOutline);
  EXPECT_EQ(Draw(*processor, Code(u'B'), kCode).Result, kNoGlyph);
  // A bitmap font has no strike at other sizes: FreeType's error passes through.
  EXPECT_EQ(Draw(*processor, Code(u'A'), kCode, 60).Result, FT_Err_Invalid_Pixel_Size);
}

TEST(FontProcessorTest, PixelSizes) {
  if (!Installed(kLiberationSans)) GTEST_SKIP() << "Liberation Sans absent";
  Processor processor = FromFontFile(kLiberationSans);
  for (int size : {0, -1, 0x10000, 1 << 30}) {
    EXPECT_EQ(Draw(*processor, Code(u'H'), kCode, size).Result, FT_Err_Invalid_Pixel_Size) << size;
  }
  const TDrawn at50 = Draw(*processor, Code(u'H'), kCode, 50);
  const TDrawn at100 = Draw(*processor, Code(u'H'), kCode, 100);
  const TDrawn at50Again = Draw(*processor, Code(u'H'), kCode, 50);
  EXPECT_NEAR(at100.AdvanceX, 2 * at50.AdvanceX, 1);
  EXPECT_EQ(at50Again, at50);
  EXPECT_EQ(Draw(*processor, Code(u'H'), kCode, 1).Result, 0);
  EXPECT_EQ(Draw(*processor, Code(u'H'), kCode, 0xFFFF).Result, 0);
}

// A font program FreeType rejects gives FreeType's error at every request, and no callback.
TEST(FontProcessorTest, RejectedProgramsFailWithFreeTypesError) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> programs;
  programs.emplace_back("empty", std::vector<uint8_t>());
  std::vector<uint8_t> noise(4096);
  uint32_t state = 12345;
  for (uint8_t& byte : noise) {
    state = state * 1103515245 + 12345;
    byte = static_cast<uint8_t>(state >> 16);
  }
  programs.emplace_back("noise", noise);
  const std::string type1Header = "%!PS-AdobeFont-1.0: Broken 001.000\n";
  programs.emplace_back("Type 1 header only",
                        std::vector<uint8_t>(type1Header.begin(), type1Header.end()));
  std::vector<uint8_t> sfntHeader = TBytes().U32(0x00010000).U16(40).U16(0).U16(0).U16(0).Data;
  programs.emplace_back("TrueType directory of 40 tables, none there", sfntHeader);
  std::vector<uint8_t> tiny = TinyTrueType({{3, 1, Format4({{0x41, 1}})}});
  tiny.resize(100);
  programs.emplace_back("hand-made TrueType cut inside its directory", tiny);

  for (const auto& [what, program] : programs) {
    SCOPED_TRACE(what);
    Processor processor = FromProgram(program);
    const int first = Draw(*processor, Code(u'A'), kCode).Result;
    EXPECT_NE(first, 0);
    EXPECT_NE(first, kNoGlyph);
    EXPECT_EQ(Draw(*processor, Code(u'A'), kCode).Result, first);
    EXPECT_EQ(Draw(*processor, Code(1), kIndex).Result, first);
    EXPECT_EQ(Draw(*processor, Name("A"), kName).Result, first);
  }
}

// Damaged copies of real fonts: whatever FreeType makes of them, a request either draws once
// or fails without a callback (Draw checks that), and never reads outside its data.
TEST(FontProcessorTest, DamagedFontsNeverCrash) {
  int tried = 0;
  for (const std::string* path : {&kLiberationSans, &kNimbusSansType1, &kNimbusSansCff}) {
    if (!Installed(*path)) continue;
    ++tried;
    SCOPED_TRACE(*path);
    const std::vector<uint8_t> bytes = ReadBytes(*path);
    std::vector<std::vector<uint8_t>> damaged;
    damaged.emplace_back(bytes.begin(), bytes.begin() + bytes.size() / 2);
    damaged.emplace_back(bytes.begin(), bytes.begin() + 300);
    for (size_t stride : {97u, 1009u}) {
      std::vector<uint8_t> copy = bytes;
      for (size_t i = 64; i < copy.size(); i += stride) copy[i] ^= 0x5A;
      damaged.push_back(std::move(copy));
    }
    for (size_t d = 0; d < damaged.size(); ++d) {
      SCOPED_TRACE(d);
      Processor processor = FromProgram(damaged[d]);
      double penX = 0;
      double penY = 0;
      int drawn = 0;
      auto count = [&](const TkvPointsList&, bool, bool, double, double) { ++drawn; };
      for (char16_t code = 32; code < 127; ++code) {
        const int result = processor->DrawGlyph(Code(code), 50, kCode, count, true, penY, penX);
        const int index = processor->DrawGlyph(Code(code), 50, kIndex, count, true, penY, penX);
        EXPECT_GE(result, 0);
        EXPECT_GE(index, 0);
      }
      EXPECT_LE(drawn, 2 * 95);
    }
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

// The memo changes the cost, never the result: a processor with it, one without it and, where
// kerning cannot carry over, a fresh processor per glyph all give the same calls.
TEST(FontProcessorTest, CachedAndUncachedRequestsAgree) {
  struct TRequest {
    std::u16string Text;
    uint8_t Mode;
    int Size;
  };
  std::vector<TRequest> requests;
  const std::u16string text = u"Hello, AVATAR World! Tofu fi ff";
  for (int round = 0; round < 2; ++round) {
    for (char16_t c : text) requests.push_back({Code(c), kCode, round == 0 ? 50 : 72});
    for (char16_t c : text) requests.push_back({Code(c), kCode, 50});
    requests.push_back({Name("A"), kName, 50});
    requests.push_back({Name("no.such.glyph"), kName, 50});
    requests.push_back({Code(0xE123), kCode, 50});
    requests.push_back({Code(3), kIndex, 50});
    requests.push_back({Code(0xFFF0), kIndex, 50});
  }
  int tried = 0;
  for (const std::string* path :
       {&kLiberationSans, &kDejaVuSans, &kNimbusSansType1, &kNimbusRomanCff}) {
    if (!Installed(*path)) continue;
    ++tried;
    SCOPED_TRACE(*path);
    const std::vector<uint8_t> program = ReadBytes(*path);
    for (bool kerning : {true, false}) {
      SCOPED_TRACE(kerning ? "kerning" : "no kerning");
      Processor cached = FromProgram(program);
      Processor uncached = FromProgram(program);
      uncached->SetCacheSize(0);
      double penX = 0;
      for (size_t i = 0; i < requests.size(); ++i) {
        const TRequest& r = requests[i];
        SCOPED_TRACE(i);
        const TDrawn a = Draw(*cached, r.Text, r.Mode, r.Size, kerning, penX, 7);
        EXPECT_EQ(Draw(*uncached, r.Text, r.Mode, r.Size, kerning, penX, 7), a);
        if (!kerning) {
          Processor fresh = FromProgram(program);
          EXPECT_EQ(Draw(*fresh, r.Text, r.Mode, r.Size, false, penX, 7), a);
        }
        penX = a.PenX;
      }
      EXPECT_GT(cached->CachedGlyphs(), 10u);
      EXPECT_LE(uncached->CachedGlyphs(), 1u);
    }
  }
  if (tried == 0) GTEST_SKIP() << "no test font installed";
}

TEST(FontProcessorTest, CacheIsBounded) {
  if (!Installed(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans absent";
  const std::vector<uint8_t> program = ReadBytes(kDejaVuSans);
  Processor bounded = FromProgram(program);
  Processor reference = FromProgram(program);
  reference->SetCacheSize(0);
  bounded->SetCacheSize(16);
  for (int pass = 0; pass < 2; ++pass) {
    for (char16_t index = 0; index < 200; ++index) {
      EXPECT_EQ(Draw(*bounded, Code(index), kIndex), Draw(*reference, Code(index), kIndex));
      EXPECT_LE(bounded->CachedGlyphs(), 16u);
    }
  }
  // Without a bound set the default holds a few thousand outlines at most.
  Processor unbounded = FromProgram(program);
  for (char16_t index = 0; index < 5000; ++index) Draw(*unbounded, Code(index), kIndex);
  EXPECT_LE(unbounded->CachedGlyphs(), TkvGlyphCache::kDefaultMaxEntries);
  EXPECT_GT(unbounded->CachedGlyphs(), 0u);
}

// An installed font file gives the same outlines as its bytes; a missing file is FreeType's
// error at the first request.
TEST(FontProcessorTest, InstalledFontFile) {
  if (!Installed(kLiberationSerif)) GTEST_SKIP() << "Liberation Serif absent";
  int error = -1;
  Processor file = TkvFontProcessor::CreateFromFile(kLiberationSerif, error, 12);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file->PixelSize(), 12);
  Processor bytes = FromFontFile(kLiberationSerif);
  for (char16_t code : std::u16string(u"Qg&")) {
    const TDrawn drawn = Draw(*file, Code(code), kCode);
    EXPECT_EQ(drawn.Result, 0);
    EXPECT_EQ(drawn, Draw(*bytes, Code(code), kCode));
  }
  Processor missing = TkvFontProcessor::CreateFromFile("/nonexistent/font.ttf", error, 50);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Draw(*missing, Code(u'A'), kCode).Result, FT_Err_Cannot_Open_Resource);
}

}  // namespace
