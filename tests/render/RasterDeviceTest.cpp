// Pages drawn by the raster device: pixels of small pages after both roads.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RenderSupport.h"
#include "TestSupport.h"

namespace {

// A 100 × 100 point page with content and a small resource set: font /F1 (Helvetica),
// ExtGState /Half (fill alpha 0.5), form /Box (green, bounding box 0 0 50 50).
std::string Page(const std::string& content) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
      "/ExtGState << /Half << /ca 0.5 >> >> /XObject << /Box 6 0 R >> >>");
  pdf.Stream(4, "", content)
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
      .Stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 1 0 rg 0 0 100 100 re f");
  return pdf.Build();
}

// A 10-point wide horizontal line at y = 50 across the page, made of 40000 segments: more
// than are stroked at once, so it is stroked piece by piece.
std::string LongLine() {
  std::string content = "10 w 0 50 m";
  for (int i = 1; i <= 40000; ++i) {
    content += ' ';
    content += std::to_string(i / 400.0);
    content += " 50 l";
  }
  return content + " S";
}

struct PixelCase {
  const char* Name;
  std::string Content;
  int X, Y;  // image pixel (y counted from the top)
  const char* Expected;
};

class RasterDeviceTest : public testing::TestWithParam<PixelCase> {};

TEST_P(RasterDeviceTest, BothRoadsPaintThePixel) {
  const PixelCase& c = GetParam();
  RenderedDocument rendered(Page(c.Content));
  QImage recorded = rendered.Recorded(1, 72);
  QImage direct = rendered.Direct(1, 72);
  ASSERT_EQ(recorded.size(), QSize(100, 100));
  EXPECT_EQ(Rgb(recorded, c.X, c.Y), c.Expected) << c.Name << " (recorded)";
  EXPECT_EQ(Rgb(direct, c.X, c.Y), c.Expected) << c.Name << " (direct)";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RasterDeviceTest,
    testing::Values(
        PixelCase{"white page", "", 50, 50, "255,255,255"},
        PixelCase{"filled rectangle", "1 0 0 rg 10 10 30 30 re f", 25, 75, "255,0,0"},
        PixelCase{"outside the rectangle", "1 0 0 rg 10 10 30 30 re f", 60, 20, "255,255,255"},
        PixelCase{"even-odd hole", "0 0 1 rg 10 10 80 80 re 30 30 40 40 re f*", 50, 50,
                  "255,255,255"},
        PixelCase{"nonzero fill", "0 0 1 rg 10 10 80 80 re 30 30 40 40 re f", 50, 50, "0,0,255"},
        PixelCase{"inside a clip", "20 20 20 20 re W n 0 0 1 rg 0 0 100 100 re f", 30, 70,
                  "0,0,255"},
        PixelCase{"outside a clip", "20 20 20 20 re W n 0 0 1 rg 0 0 100 100 re f", 70, 30,
                  "255,255,255"},
        PixelCase{"stroke", "10 w 0 50 m 100 50 l S", 50, 50, "0,0,0"},
        PixelCase{"long line start", LongLine(), 2, 50, "0,0,0"},
        PixelCase{"long line end", LongLine(), 97, 50, "0,0,0"},
        PixelCase{"long line width", LongLine(), 50, 40, "255,255,255"},
        PixelCase{"dash on", "[20 20] 0 d 10 w 0 50 m 100 50 l S", 10, 50, "0,0,0"},
        PixelCase{"dash off", "[20 20] 0 d 10 w 0 50 m 100 50 l S", 30, 50, "255,255,255"},
        PixelCase{"half alpha", "/Half gs 1 0 0 rg 0 0 100 100 re f", 50, 50, "255,127,127"},
        PixelCase{"restored colour", "q 1 0 0 rg Q 0 0 100 100 re f", 50, 50, "0,0,0"},
        PixelCase{"text stem", "BT /F1 40 Tf 10 30 Td (I) Tj ET", 14, 60, "0,0,0"},
        PixelCase{"invisible text", "BT /F1 40 Tf 3 Tr 10 30 Td (I) Tj ET", 14, 60, "255,255,255"},
        PixelCase{"cmyk", "0 1 1 0 k 0 0 100 100 re f", 50, 50, "237,28,36"},
        PixelCase{"form inside its box", "/Box Do", 25, 75, "0,255,0"},
        PixelCase{"form clipped to its box", "/Box Do", 75, 25, "255,255,255"},
        PixelCase{"inline image left",
                  "q 100 0 0 100 0 0 cm BI /W 2 /H 1 /BPC 8 /CS /RGB ID "
                  "\xff\x01\x01\x01\x01\xff EI Q",
                  5, 50, "255,1,1"},
        PixelCase{"inline image right",
                  "q 100 0 0 100 0 0 cm BI /W 2 /H 1 /BPC 8 /CS /RGB ID "
                  "\xff\x01\x01\x01\x01\xff EI Q",
                  95, 50, "1,1,255"}),
    [](const auto& info) { return TestSupport::CaseName(info.index, info.param.Name); });

TEST(RasterDeviceRotationTest, PicturesTurnClockwise) {
  RenderedDocument rendered(Page("1 0 0 rg 0 0 10 10 re f"));
  // The red square sits at the page's bottom left; turned by 90 degrees clockwise it
  // comes to the top left, by 180 to the top right.
  struct Case {
    int Rotation;
    int X, Y;
  };
  for (Case c : {Case{0, 5, 95}, Case{90, 5, 5}, Case{180, 95, 5}, Case{270, 95, 95}}) {
    EXPECT_EQ(Rgb(rendered.Recorded(1, 72, c.Rotation), c.X, c.Y), "255,0,0") << c.Rotation;
    EXPECT_EQ(Rgb(rendered.Direct(1, 72, c.Rotation), c.X, c.Y), "255,0,0") << c.Rotation;
  }
}

TEST(RasterDeviceRotationTest, RecordingsStretchToTheRequestedSize) {
  RenderedDocument rendered(Page("1 0 0 rg 0 0 50 100 re f"));
  QImage image = rendered.Recorded(1, 144);
  ASSERT_EQ(image.size(), QSize(200, 200));
  EXPECT_EQ(Rgb(image, 90, 100), "255,0,0");
  EXPECT_EQ(Rgb(image, 110, 100), "255,255,255");
}

TEST(RasterDeviceImageTest, ImagesDrawnAgainKeepTheirColours) {
  // One image mask painted in two fill colours, and one image drawn large, shrunk and
  // large again: a picture kept for the first drawing must not show in the wrong colour or
  // size at the next.
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << /M 5 0 R /Im 6 0 R "
      ">> >>");
  pdf.Stream(4, "",
             "q 1 0 0 rg 50 0 0 50 0 0 cm /M Do Q q 0 0 1 rg 50 0 0 50 50 0 cm /M Do Q "
             "q 50 0 0 50 0 50 cm /Im Do Q q 0.8 0 0 0.8 60 60 cm /Im Do Q "
             "q 30 0 0 30 70 70 cm /Im Do Q")
      .Stream(5, "/Subtype /Image /Width 1 /Height 1 /ImageMask true", std::string(1, '\0'))
      .Stream(6, "/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
              std::string("\xff\x00\x00\xff\x00\x00\x00\xff\x00\x00\xff\x00", 12));
  RenderedDocument rendered(pdf.Build());
  for (bool recorded : {true, false}) {
    QImage page = recorded ? rendered.Recorded(1, 72) : rendered.Direct(1, 72);
    ASSERT_EQ(page.size(), QSize(100, 100));
    EXPECT_EQ(Rgb(page, 25, 75), "255,0,0") << "the mask in red, recorded: " << recorded;
    EXPECT_EQ(Rgb(page, 75, 75), "0,0,255") << "the mask in blue, recorded: " << recorded;
    EXPECT_EQ(Rgb(page, 10, 10), "255,0,0") << "the image's top row, recorded: " << recorded;
    EXPECT_EQ(Rgb(page, 10, 40), "0,255,0") << "its bottom row, recorded: " << recorded;
    EXPECT_EQ(Rgb(page, 90, 3), "255,0,0") << "drawn again, recorded: " << recorded;
    EXPECT_EQ(Rgb(page, 90, 28), "0,255,0") << "drawn again, recorded: " << recorded;
  }
}

}  // namespace
