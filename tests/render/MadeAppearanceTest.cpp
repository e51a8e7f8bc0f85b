// Markup annotations that come without an appearance are drawn as readers draw them.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RenderSupport.h"

namespace {

// A 100 x 100 point page, grey where the content says, with one annotation.
std::string AnnotatedPage(const std::string& annotation, const std::string& content) {
  PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 100 100] /Contents 4 0 R /Annots [5 0 R]");
  pdf.Stream(4, "", content).Object(5, "<< /Type /Annot " + annotation + " >>");
  return pdf.Build();
}

struct AnnotationCase {
  const char* Name;
  std::string Annotation;
  int X, Y;  // image pixel (y counted from the top)
  const char* Expected;
  std::string Content = "";
};

class MadeAppearanceTest : public testing::TestWithParam<AnnotationCase> {};

TEST_P(MadeAppearanceTest, BothRoadsPaintThePixel) {
  const AnnotationCase& c = GetParam();
  RenderedDocument rendered(AnnotatedPage(c.Annotation, c.Content));
  EXPECT_EQ(Rgb(rendered.Recorded(1, 72), c.X, c.Y), c.Expected) << c.Name << " (recorded)";
  EXPECT_EQ(Rgb(rendered.Direct(1, 72), c.X, c.Y), c.Expected) << c.Name << " (direct)";
}

const std::string kSquare =
    "/Subtype /Square /Rect [10 10 60 60] /C [1 0 0] /IC [0 0 1] /BS << /W 4 >>";
const std::string kQuad = "/QuadPoints [10 85 90 85 10 15 90 15] /Rect [10 15 90 85]";

INSTANTIATE_TEST_SUITE_P(
    Annotations, MadeAppearanceTest,
    testing::Values(
        AnnotationCase{"square inside", kSquare, 35, 65, "0,0,255"},
        AnnotationCase{"square border", kSquare, 12, 65, "255,0,0"},
        AnnotationCase{"square outside", kSquare, 80, 20, "255,255,255"},
        AnnotationCase{"square half transparent", kSquare + " /CA 0.5", 35, 65, "127,127,255"},
        AnnotationCase{"circle inside", "/Subtype /Circle /Rect [10 10 90 90] /IC [0 1 0]", 50, 50,
                       "0,255,0"},
        AnnotationCase{"circle's corner", "/Subtype /Circle /Rect [10 10 90 90] /IC [0 1 0]", 13,
                       13, "255,255,255"},
        AnnotationCase{"line",
                       "/Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 1] "
                       "/Border [0 0 4]",
                       50, 50, "0,0,255"},
        AnnotationCase{"ink",
                       "/Subtype /Ink /Rect [0 0 100 100] /InkList [[10 20 90 20]] /C [1 0 0] "
                       "/BS << /W 4 >>",
                       50, 80, "255,0,0"},
        AnnotationCase{"polygon",
                       "/Subtype /Polygon /Rect [0 0 100 100] /Vertices [10 10 90 10 50 90] "
                       "/IC [0 1 0] /C []",
                       50, 60, "0,255,0"},
        AnnotationCase{"closed arrow at the line's end",
                       "/Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 1] "
                       "/IC [1 0 0] /LE [/None /ClosedArrow] /BS << /W 2 >>",
                       78, 46, "255,0,0"},
        AnnotationCase{"no ending at the line's start",
                       "/Subtype /Line /Rect [0 0 100 100] /L [10 50 90 50] /C [0 0 1] "
                       "/IC [1 0 0] /LE [/None /ClosedArrow] /BS << /W 2 >>",
                       22, 46, "255,255,255"},
        AnnotationCase{"highlight multiplies", "/Subtype /Highlight /C [1 1 0] " + kQuad, 50, 50,
                       "128,128,0", "0.5 g 0 0 100 100 re f"},
        AnnotationCase{"strike-out through the middle", "/Subtype /StrikeOut /C [1 0 0] " + kQuad,
                       50, 50, "255,0,0"},
        AnnotationCase{"underline at the foot", "/Subtype /Underline /C [1 0 0] " + kQuad, 50, 75,
                       "255,0,0"},
        AnnotationCase{"underline not in the middle", "/Subtype /Underline /C [1 0 0] " + kQuad, 50,
                       50, "255,255,255"},
        AnnotationCase{"no colour, nothing drawn", "/Subtype /Square /Rect [10 10 60 60] /C []", 35,
                       65, "255,255,255"},
        AnnotationCase{"hidden", kSquare + " /F 2", 35, 65, "255,255,255"},
        AnnotationCase{"squiggle reaching past any page",
                       "/Subtype /Squiggly /C [1 0 0] /Rect [0 0 100 100] /QuadPoints [0 20 "
                       "1000000000000000000000000000000 20 0 0 1000000000000000000000000000000 0]",
                       50, 50, "255,255,255"},
        AnnotationCase{"note icon", "/Subtype /Text /Rect [10 70 30 90]", 13, 20, "255,255,0"},
        AnnotationCase{"free text border",
                       "/Subtype /FreeText /Rect [10 10 90 90] /Contents (x) "
                       "/DA (/Helv 12 Tf 0 0 1 rg) /Border [0 0 2]",
                       10, 50, "0,0,255"},
        AnnotationCase{"a kind not made", "/Subtype /Caret /Rect [10 10 60 60] /C [1 0 0]", 35, 65,
                       "255,255,255"}));

// Free text is broken into lines at spaces to fit the rectangle: three words that fit one
// to a line give three lines, in the colour of the default appearance.
TEST(MadeAppearanceTextTest, FreeTextIsBrokenToItsWidth) {
  RenderedDocument rendered(
      AnnotatedPage("/Subtype /FreeText /Rect [10 10 90 90] /Contents (MMMM MMMM MMMM) "
                    "/DA (/Helv 20 Tf 1 0 0 rg) /Border [0 0 0]",
                    ""));
  QImage page = rendered.Direct(1, 72);
  auto redRows = [&](int top, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < page.width(); ++x) count += Rgb(page, x, y) == "255,0,0";
    }
    return count;
  };
  EXPECT_GT(redRows(10, 30), 0) << "first line";
  EXPECT_GT(redRows(33, 53), 0) << "second line";
  EXPECT_GT(redRows(56, 76), 0) << "third line";
  EXPECT_EQ(redRows(79, 99), 0) << "nothing below";
}

// Runs of image rows holding reddish pixels: the lines of red text on a page.
int RedTextLines(const QImage& page) {
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < page.height(); ++y) {
    bool red = false;
    for (int x = 0; x < page.width() && !red; ++x) {
      QRgb pixel = page.pixel(x, y);
      red = qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
    }
    lines += red && !inLine;
    inLine = red;
  }
  return lines;
}

// The default appearance's font sets the widths text is broken by: two words of four narrow
// letters fit one line of the 76-point box in Helvetica and need two in Courier, whose letters
// are all 0.6 of the size wide.
TEST(MadeAppearanceTextTest, FreeTextIsSetInTheFontItsAppearanceNames) {
  struct FontCase {
    const char* Font;
    int Lines;
  } cases[] = {{"Helv", 1}, {"Cour", 2}, {"CoBo", 2}, {"Courier-Oblique", 2},
               {"TiRo", 1}, {"F1", 1}};
  for (const FontCase& c : cases) {
    RenderedDocument rendered(
        AnnotatedPage("/Subtype /FreeText /Rect [10 10 90 90] /Contents (llll llll) /DA (/" +
                          std::string(c.Font) + " 16 Tf 1 0 0 rg) /Border [0 0 0]",
                      ""));
    EXPECT_EQ(RedTextLines(rendered.Direct(1, 72)), c.Lines) << c.Font << " (direct)";
    EXPECT_EQ(RedTextLines(rendered.Recorded(1, 72)), c.Lines) << c.Font << " (recorded)";
  }
}

}  // namespace
