// Symbol and ZapfDingbats without an embedded program: a character code must come out as
// the glyph its built-in encoding names (a Greek alpha for "a" in Symbol), drawn from the
// installed face that stands in for the font.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

#include "PdfBuilder.h"
#include "RenderSupport.h"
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

class StandardFontShapesTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(StandardFontShapesTest, CodeDrawsTheGlyphItsEncodingNames) {
  const ShapeCase& c = GetParam();
  std::string face = TkvSystemFonts::FindFontFile(c.Family, false, false);
  if (face.empty()) GTEST_SKIP() << c.Family << " is not installed";
  QPainterPath expected = GlyphFromFace(face, c.GlyphName);
  ASSERT_FALSE(expected.isEmpty()) << c.GlyphName << " missing from " << face;

  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 200 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >>");
  pdf.Stream(4, "",
             "BT /F1 " + std::to_string(kSize) + " Tf " + std::to_string(kX) + " " +
                 std::to_string(kBaseline) + " Td <" + QByteArray(1, c.Code).toHex().toStdString() +
                 "> Tj ET")
      .Object(5, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.BaseFont + " >>");
  RenderedDocument rendered(pdf.Build());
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
  EXPECT_LE(mismatched, ink / 20) << c.BaseFont << " code '" << c.Code << "' is not "
                                  << c.GlyphName;
}

INSTANTIATE_TEST_SUITE_P(Fonts, StandardFontShapesTest,
                         testing::Values(ShapeCase{"Symbol", "Standard Symbols PS", 'a', "alpha"},
                                         ShapeCase{"Symbol", "Standard Symbols PS", 'W', "Omega"},
                                         ShapeCase{"ZapfDingbats", "D050000L", 'l', "a71"},
                                         ShapeCase{"ZapfDingbats", "D050000L", '4', "a20"}),
                         [](const auto& info) {
                           return std::string(info.param.BaseFont) + "_" + info.param.GlyphName;
                         });

}  // namespace
