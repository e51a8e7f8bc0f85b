// Shadings drawn by the raster device: colours the peers cannot check, recordings replayed
// larger than they were made, and meshes too big to draw whole.
#include <gtest/gtest.h>

#include <QPainter>

#include "PdfBuilder.h"
#include "RenderSupport.h"

namespace {

// A 100 × 100 point page with content and the shading /Sh (object 5).
std::string ShadingPage(const std::string& content, const std::string& shading,
                        bool shadingIsStream = false, const std::string& data = "") {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Shading << /Sh 5 0 R >> "
      "/Pattern << /P 6 0 R >> >>");
  pdf.Stream(4, "", content).Object(6, "<< /PatternType 2 /Shading 5 0 R >>");
  if (shadingIsStream) {
    pdf.Stream(5, shading, data);
  } else {
    pdf.Object(5, shading);
  }
  return pdf.Build();
}

// Red up to the middle of the axis, blue after it, with no blend between.
const char* kHardStep =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] "
    "/Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >> "
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [0 0 1] /N 1 >>] >> >>";

TEST(ShadingRenderTest, BothRoadsPaintTheShadingColours) {
  struct Case {
    const char* Name;
    std::string Content;
    std::string Shading;
    int X, Y;
    const char* Expected;
  };
  const std::string cmyk =
      "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 100 0] /Extend [true true] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 1 0] /C1 [0 1 1 0] /N 1 >> >>";
  const Case cases[] = {
      // The same colour as "0 1 1 0 k" gives.
      {"cmyk through the engine's conversion", "/Sh sh", cmyk, 50, 50, "237,28,36"},
      {"left of the step", "/Sh sh", kHardStep, 40, 50, "255,0,0"},
      {"right of the step", "/Sh sh", kHardStep, 60, 50, "0,0,255"},
      {"outside the clip", "10 10 20 20 re W n /Sh sh", kHardStep, 50, 50, "255,255,255"},
      {"fill with the pattern", "/Pattern cs /P scn 0 0 50 100 re f", kHardStep, 60, 50,
       "255,255,255"},
      {"pattern in pattern space", "2 0 0 1 0 0 cm /Pattern cs /P scn 0 0 50 100 re f", kHardStep,
       60, 50, "0,0,255"},
      {"pattern space without a pattern", "/Pattern cs 0 0 100 100 re f", kHardStep, 50, 50,
       "255,255,255"},
  };
  for (const Case& c : cases) {
    RenderedDocument rendered(ShadingPage(c.Content, c.Shading));
    EXPECT_EQ(Rgb(rendered.Recorded(1, 72), c.X, c.Y), c.Expected) << c.Name << " (recorded)";
    EXPECT_EQ(Rgb(rendered.Direct(1, 72), c.X, c.Y), c.Expected) << c.Name << " (direct)";
  }
}

// A page of more shadings than the device keeps paints for: each strip has the colour of
// its own shading, those drawn again after the kept paints were let go included.
TEST(ShadingRenderTest, ManyShadingsOnAPageKeepTheirOwnColours) {
  constexpr int kShadings = 40;
  auto colour = [](int i) { return std::to_string(i * 5) + ",0," + std::to_string(255 - i * 5); };
  std::string names, content;
  PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 " + std::to_string((kShadings + 2) * 10) +
                                   " 10] /Contents 4 0 R /Resources 5 0 R");
  // Strips 0 to 39 draw shadings 0 to 39; strips 40 and 41 draw shadings 0 and 39 again.
  std::vector<int> strips;
  for (int i = 0; i < kShadings; ++i) strips.push_back(i);
  strips.push_back(0);
  strips.push_back(kShadings - 1);
  for (int i = 0; i < kShadings; ++i) {
    auto component = [](int v) { return std::to_string(v / 255.0); };
    pdf.Object(10 + i,
               "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Extend [true true] "
               "/Function << /FunctionType 2 /Domain [0 1] /C0 [" +
                   component(i * 5) + " 0 " + component(255 - i * 5) + "] /C1 [" +
                   component(i * 5) + " 0 " + component(255 - i * 5) + "] /N 1 >> >>");
    names += "/S" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
  }
  for (size_t strip = 0; strip < strips.size(); ++strip) {
    content += "q " + std::to_string(strip * 10) + " 0 10 10 re W n /S" +
               std::to_string(strips[strip]) + " sh Q\n";
  }
  pdf.Object(5, "<< /Shading << " + names + ">> >>").Stream(4, "", content);
  RenderedDocument rendered(pdf.Build());
  const QImage direct = rendered.Direct(1, 72), recorded = rendered.Recorded(1, 72);
  for (size_t strip = 0; strip < strips.size(); ++strip) {
    const int x = static_cast<int>(strip) * 10 + 5;
    EXPECT_EQ(Rgb(direct, x, 5), colour(strips[strip])) << "strip " << strip << " (direct)";
    EXPECT_EQ(Rgb(recorded, x, 5), colour(strips[strip])) << "strip " << strip << " (recorded)";
  }
}

// A recording made at 72 dpi and replayed four times larger draws the shading anew: the
// step between red and blue stays as sharp as at 288 dpi, where a stretched bitmap of the
// shading would blur it over four pixels.
TEST(ShadingRenderTest, RecordingsRasteriseShadingsAtTheReplaySize) {
  RenderedDocument rendered(ShadingPage("/Sh sh", kHardStep));
  TkvMemoryDataStream picture;
  rendered.Document().RenderPageToMetafile(picture, 1, 72, 72);
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  rendered.Document().DrawPageMetafile(painter, picture, 0, image.width(), image.height());
  painter.end();
  int blended = 0;
  for (int x = 150; x < 250; ++x) {
    std::string pixel = Rgb(image, x, 200);
    blended += pixel != "255,0,0" && pixel != "0,0,255";
  }
  EXPECT_LE(blended, 1);
  EXPECT_EQ(Rgb(image, 199, 200), "255,0,0");
  EXPECT_EQ(Rgb(image, 201, 200), "0,0,255");
}

// A lattice of 200000 triangles, each across half the page, is drawn within a bounded
// number of pixels, and the content after it is still drawn.
TEST(ShadingRenderTest, HugeMeshesLeaveTheRestOfThePage) {
  const int columns = 2049, rows = 50;
  std::string data(static_cast<size_t>(columns) * rows * 3 / 8 + 1, '\x5A');
  RenderedDocument rendered(
      ShadingPage("q 0 0 50 100 re W n /Sh sh Q 0 1 0 rg 60 0 40 100 re f",
                  "/ShadingType 5 /VerticesPerRow 2049 /BitsPerCoordinate 1 /BitsPerComponent 1 "
                  "/ColorSpace /DeviceGray /Decode [0 100 0 100 0 1]",
                  true, data));
  EXPECT_EQ(Rgb(rendered.Direct(1, 72), 80, 50), "0,255,0");
  EXPECT_EQ(Rgb(rendered.Recorded(1, 72), 80, 50), "0,255,0");
}

}  // namespace
