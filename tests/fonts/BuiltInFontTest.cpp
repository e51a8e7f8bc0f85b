#include "fonts/BuiltInFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FontDataFiles.h"

namespace {

struct TFontCase {
  const char* Name;
  double Ascent;
  double Descent;
  TkvFontBBox BBox;
  int GlyphCount;
  const char* EncodingName;
  const TkvEncodingTable* Encoding;
};

// The published header metrics of the 14 standard fonts.
const TFontCase kFonts[] = {
    {"Courier",
     629,
     -157,
     {-23, -250, 715, 805},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Courier-Bold",
     629,
     -157,
     {-113, -250, 749, 801},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Courier-BoldOblique",
     629,
     -157,
     {-57, -250, 869, 801},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Courier-Oblique",
     629,
     -157,
     {-27, -250, 849, 805},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Helvetica",
     718,
     -207,
     {-166, -225, 1000, 931},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Helvetica-Bold",
     718,
     -207,
     {-170, -228, 1003, 962},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Helvetica-BoldOblique",
     718,
     -207,
     {-174, -228, 1114, 962},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Helvetica-Oblique",
     718,
     -207,
     {-170, -225, 1116, 931},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Symbol",
     1010,
     -293,
     {-180, -293, 1090, 1010},
     190,
     "CustomEncoding",
     &PDEncoding::SymbolEncoding},
    {"Times-Bold",
     683,
     -217,
     {-168, -218, 1000, 935},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Times-BoldItalic",
     683,
     -217,
     {-200, -218, 996, 921},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Times-Italic",
     683,
     -217,
     {-169, -217, 1010, 883},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"Times-Roman",
     683,
     -217,
     {-168, -218, 1000, 898},
     315,
     "StandardEncoding",
     &PDEncoding::StandardEncoding},
    {"ZapfDingbats",
     820,
     -143,
     {-1, -143, 981, 820},
     202,
     "CustomEncoding",
     &PDEncoding::ZapfDingbatsEncoding},
};

TEST(BuiltInFontTest, HeaderMetrics) {
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.Name);
    auto font = TkvBuiltInFont::CreateBuiltInFont(c.Name);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), c.Name);
    EXPECT_EQ(font->Ascent(), c.Ascent);
    EXPECT_EQ(font->Descent(), c.Descent);
    EXPECT_EQ(font->FontBBox().Left, c.BBox.Left);
    EXPECT_EQ(font->FontBBox().Bottom, c.BBox.Bottom);
    EXPECT_EQ(font->FontBBox().Right, c.BBox.Right);
    EXPECT_EQ(font->FontBBox().Top, c.BBox.Top);
    EXPECT_EQ(font->GlyphCount(), c.GlyphCount);
    EXPECT_EQ(font->EncodingName(), c.EncodingName);
    EXPECT_EQ(&font->Encoding(), c.Encoding);
  }
}

TEST(BuiltInFontTest, OtherNamesGiveNoFont) {
  for (const char* name : {"", "helvetica", "HELVETICA", "Helvetica ", " Helvetica", "Arial",
                           "Times", "Times-Regular", "Symbol,Bold", "ZapfDingbatsITC"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TkvBuiltInFont::CreateBuiltInFont(name));
  }
  EXPECT_FALSE(TkvBuiltInFont::CreateBuiltInFont(std::string_view("Courier\0", 8)));
}

TEST(BuiltInFontTest, SampleWidths) {
  static const struct {
    const char* Font;
    const char* Glyph;
    double Width;
  } kCases[] = {
      {"Helvetica", "a", 556},      {"Helvetica", "space", 278},
      {"Helvetica-Bold", "a", 556}, {"Helvetica-Bold", "A", 722},
      {"Times-Roman", "a", 444},    {"Times-Roman", "A", 722},
      {"Times-Bold", "a", 500},     {"Symbol", "alpha", 631},
      {"Symbol", "apple", 790},  // a glyph without a code still has its width
      {"ZapfDingbats", "a1", 974},  {"ZapfDingbats", "space", 278},
      {"Helvetica", "", -1},        {"Helvetica", "alpha", -1},
      {"Helvetica", "A ", -1},      {"Helvetica", "AE\xFF", -1},
      {"Symbol", "a", -1},          {"ZapfDingbats", "A", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.Font) + " " + c.Glyph);
    auto font = TkvBuiltInFont::CreateBuiltInFont(c.Font);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetGlyphWidth(c.Glyph), c.Width);
  }
}

TEST(BuiltInFontTest, CourierIsFixedPitch) {
  for (const char* name : {"Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique"}) {
    auto font = TkvBuiltInFont::CreateBuiltInFont(name);
    ASSERT_TRUE(font);
    for (auto glyph : font->GlyphNames()) {
      EXPECT_EQ(font->GetGlyphWidth(glyph), 600) << name << " " << glyph;
    }
    EXPECT_EQ(font->GetGlyphWidth("a"), 600);
  }
}

// The compiled widths agree, glyph for glyph, with the AFM files they were generated from,
// and every glyph is found by its name.
TEST(BuiltInFontTest, WidthsMatchTheAfmFiles) {
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.Name);
    auto font = TkvBuiltInFont::CreateBuiltInFont(c.Name);
    ASSERT_TRUE(font);
    auto glyphs = FontDataFiles::ReadAfmGlyphs(c.Name);
    EXPECT_EQ(static_cast<int>(glyphs.size()), font->GlyphCount());
    for (const auto& glyph : glyphs) {
      EXPECT_EQ(font->GetGlyphWidth(glyph.Name), glyph.Width) << glyph.Name;
      if (glyph.Code < 0) continue;
      EXPECT_EQ(font->Encoding()[glyph.Code], glyph.Name) << glyph.Code;
    }
  }
}

TEST(BuiltInFontTest, GlyphNamesAreSortedAndMatchTheWidths) {
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.Name);
    auto font = TkvBuiltInFont::CreateBuiltInFont(c.Name);
    ASSERT_TRUE(font);
    auto names = font->GlyphNames();
    EXPECT_EQ(static_cast<int>(names.size()), font->GlyphCount());
    EXPECT_EQ(font->GlyphWidths().size(), names.size());
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) ==
                names.end());
  }
}

// Every glyph of a font's own encoding has a width in it.
TEST(BuiltInFontTest, EncodedGlyphsHaveWidths) {
  for (const auto& c : kFonts) {
    SCOPED_TRACE(c.Name);
    auto font = TkvBuiltInFont::CreateBuiltInFont(c.Name);
    ASSERT_TRUE(font);
    for (auto glyph : font->Encoding()) {
      if (glyph.empty()) continue;
      EXPECT_GT(font->GetGlyphWidth(glyph), 0) << glyph;
    }
  }
}

}  // namespace
