// Which glyph a character code draws: for Symbol and ZapfDingbats without an embedded
// program, the glyph their built-in encodings name (a Greek alpha for "a" in Symbol), from
// the installed face that stands in for the font; for an embedded program without an
// encoding, the glyph the program's own encoding puts at the code.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>
#include <string>

#include "PdfBuilder.h"
#include "RenderSupport.h"
#include "TestSupport.h"
#include "platform/SystemFonts.h"

namespace {

constexpr int kPage = 200;
constexpr int kSize = 120;
constexpr int kX = 40, kBaseline = 60;  // text origin in points from the bottom left

struct ShapeCase {
  const char* BaseFont;
  const char* Family;  // the installed face standing in for it
  char Code;
  const char* GlyphName;
};

// The glyph named name in the face at path, placed as the page places its text.
QPainterPath GlyphFromFace(const std::string& path, const char* name) {
  QPainterPath outline;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return outline;
  FT_Face face = nullptr;
  if (!FT_New_Face(library, path.c_str(), 0, &face)) {
    FT_UInt index = FT_Get_Name_Index(face, name);
    if (index && !FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Funcs funcs{};
      funcs.move_to = [](const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->moveTo(to->x, to->y);
        return 0;
      };
      funcs.line_to = [](const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->lineTo(to->x, to->y);
        return 0;
      };
      funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        static_cast<QPainterPath*>(user)->quadTo(control->x, control->y, to->x, to->y);
        return 0;
      };
      funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                          void* user) {
        static_cast<QPainterPath*>(user)->cubicTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
        return 0;
      };
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline);
      double scale = static_cast<double>(kSize) / face->units_per_EM;
      outline = QTransform(scale, 0, 0, -scale, kX, kPage - kBaseline).map(outline);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return outline;
}

QImage Painted(const QPainterPath& outline) {
  QImage image(kPage, kPage, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(outline, Qt::black);
  return image;
}

// The page (a single text showing at kSize from (kX, kBaseline)) drawn as the glyph named
// glyphName of the face at path.
void ExpectDrawnAs(const std::string& pdf, const std::string& face, const char* glyphName) {
  QPainterPath expected = GlyphFromFace(face, glyphName);
  ASSERT_FALSE(expected.isEmpty()) << glyphName << " missing from " << face;
  RenderedDocument rendered(pdf);
  QImage drawn = rendered.Recorded(1, 72);
  QImage wanted = Painted(expected);
  ASSERT_EQ(drawn.size(), wanted.size());
  // Edges may differ by antialiasing; the inside and the outside must agree.
  int ink = 0, mismatched = 0;
  for (int y = 0; y < kPage; ++y) {
    for (int x = 0; x < kPage; ++x) {
      int want = qGray(wanted.pixel(x, y)), got = qGray(drawn.pixel(x, y));
      ink += want < 128;
      mismatched += std::abs(want - got) > 128;
    }
  }
  EXPECT_GT(ink, 300) << "the glyph should cover a good part of the page";
  EXPECT_LE(mismatched, ink / 20) << "not " << glyphName;
}

// A one-page document showing code in font object 5, whose dictionary is fontDict.
PdfBuilder TextPage(char code, const std::string& fontDict) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 200 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >>");
  pdf.Stream(4, "",
             "BT /F1 " + std::to_string(kSize) + " Tf " + std::to_string(kX) + " " +
                 std::to_string(kBaseline) + " Td <" + QByteArray(1, code).toHex().toStdString() +
                 "> Tj ET")
      .Object(5, fontDict);
  return pdf;
}

class StandardFontShapesTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(StandardFontShapesTest, CodeDrawsTheGlyphItsEncodingNames) {
  const ShapeCase& c = GetParam();
  std::string face = TkvSystemFonts::FindFontFile(c.Family, false, false);
  if (face.empty()) GTEST_SKIP() << c.Family << " is not installed";
  SCOPED_TRACE(std::string(c.BaseFont) + " code '" + c.Code + "'");
  ExpectDrawnAs(TextPage(c.Code, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                                     c.BaseFont + " >>")
                    .Build(),
                face, c.GlyphName);
}

INSTANTIATE_TEST_SUITE_P(Fonts, StandardFontShapesTest,
                         testing::Values(ShapeCase{"Symbol", "Standard Symbols PS", 'a', "alpha"},
                                         ShapeCase{"Symbol", "Standard Symbols PS", 'W', "Omega"},
                                         ShapeCase{"ZapfDingbats", "D050000L", 'l', "a71"},
                                         ShapeCase{"ZapfDingbats", "D050000L", '4', "a20"}),
                         [](const auto& info) {
                           return std::string(info.param.BaseFont) + "_" + info.param.GlyphName;
                         });

// A symbolic Type 1 program embedded without an encoding: code 0xE9 is the glyph the
// program's standard encoding puts there (Oslash), not the Unicode character (eacute).
TEST(EmbeddedFontShapesTest, CodeWithoutAnEncodingDrawsTheProgramsOwnGlyph) {
  const std::string face = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  std::string program;
  try {
    program = TestSupport::ReadFile(face);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << face << " is not installed";
  }
  PdfBuilder pdf = TextPage('\xE9',
                            "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular "
                            "/FontDescriptor 6 0 R >>");
  pdf.Object(6,
             "<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 4 "
             "/FontBBox [-200 -300 1000 1000] /ItalicAngle 0 /Ascent 700 /Descent -200 "
             "/CapHeight 700 /StemV 80 /FontFile 7 0 R >>")
      .Stream(7, "/Length1 " + std::to_string(program.size()) + " /Length2 0 /Length3 0", program);
  ExpectDrawnAs(pdf.Build(), face, "Oslash");
}

}  // namespace
