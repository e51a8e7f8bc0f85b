// Lines a pixel wide or thinner leave as much ink as the area they cover, at any slant.
#include <gtest/gtest.h>

#include <cmath>

#include "PdfBuilder.h"
#include "RenderSupport.h"

namespace {

// The ink across row y of a gray image, in pixels: each pixel counts by its darkness.
double RowInk(const QImage& image, int y) {
  double ink = 0;
  for (int x = 0; x < image.width(); ++x) ink += (255 - qGray(image.pixel(x, y))) / 255.0;
  return ink;
}

TEST(ThinLineTest, SlantedThinLinesCoverTheirArea) {
  struct Case {
    const char* Name;
    std::string Content;
    double Ink;  // over the 40 rows looked at, in pixels
  };
  // A line of width w crosses a row over w / sin(angle) pixels.
  const Case cases[] = {
      {"half a pixel at 45 degrees", "0.5 w 0 0 m 100 100 l S", 40 * 0.5 * std::sqrt(2.0)},
      {"one pixel at 45 degrees", "1 w 0 0 m 100 100 l S", 40 * std::sqrt(2.0)},
      {"half a pixel upright", "0.5 w 50 0 m 50 100 l S", 40 * 0.5},
      {"dashed half pixel, on half the time", "[4 4] 0 d 0.5 w 50 0 m 50 100 l S", 20 * 0.5},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 100 100] /Contents 4 0 R");
    pdf.Stream(4, "", c.Content);
    RenderedDocument rendered(pdf.Build());
    QImage image = rendered.Recorded(1, 72);
    double ink = 0;
    for (int y = 30; y < 70; ++y) ink += RowInk(image, y);
    EXPECT_NEAR(ink, c.Ink, c.Ink * 0.1) << c.Name;
  }
}

}  // namespace
