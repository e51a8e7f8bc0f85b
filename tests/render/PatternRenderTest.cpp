// Tiling patterns drawn by the raster device: the stencil of an uncoloured pattern, and
// lattices that would take no end of work to draw.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RenderSupport.h"

namespace {

// A 100 × 100 point page filling its left half with the tiling pattern /P (object 5, with
// the given dictionary entries and cell), then its right half green.
std::string TilingPage(const std::string& select, const std::string& entries,
                       const std::string& cell) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Pattern << /P 5 0 R >> "
      "/ColorSpace << /Stencil [/Pattern /DeviceRGB] >> >>");
  pdf.Stream(4, "", "q " + select + " 0 0 50 100 re f Q 0 1 0 rg 50 0 50 100 re f")
      .Stream(5, "/PatternType 1 /TilingType 1 " + entries, cell);
  return pdf.Build();
}

struct TilingCase {
  const char* Name;
  std::string Select;
  std::string Entries;
  std::string Cell;
  int X, Y;
  const char* Expected;
};

TEST(PatternRenderTest, TilingPatternsPaintTheirCells) {
  const std::string coloured = "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 ";
  const std::string stencil = "/PaintType 2 /BBox [0 0 10 10] /XStep 10 /YStep 10 ";
  const TilingCase cases[] = {
      {"coloured cell", "/Pattern cs /P scn", coloured, "1 0 0 rg 0 0 5 10 re f", 2, 50, "255,0,0"},
      {"coloured cell's gap", "/Pattern cs /P scn", coloured, "1 0 0 rg 0 0 5 10 re f", 7, 50,
       "255,255,255"},
      // An uncoloured pattern paints its shapes in the selected colour; its own colour
      // operators are ignored.
      {"stencil colour", "/Stencil cs 0 0 1 /P scn", stencil, "1 0 0 rg 0 0 5 10 re f", 2, 50,
       "0,0,255"},
      {"stencil without a colour", "/Pattern cs /P scn", stencil, "0 0 5 10 re f", 2, 50, "0,0,0"},
      // A missing step is the box's size.
      {"no steps", "/Pattern cs /P scn", "/PaintType 1 /BBox [0 0 10 10] ",
       "1 0 0 rg 0 0 5 10 re f", 12, 50, "255,0,0"},
  };
  for (const TilingCase& c : cases) {
    RenderedDocument rendered(TilingPage(c.Select, c.Entries, c.Cell));
    EXPECT_EQ(Rgb(rendered.Recorded(1, 72), c.X, c.Y), c.Expected) << c.Name << " (recorded)";
    EXPECT_EQ(Rgb(rendered.Direct(1, 72), c.X, c.Y), c.Expected) << c.Name << " (direct)";
  }
}

// Lattices of absurd steps, a cell that paints with its own pattern, a box of no size:
// each takes bounded work and the green half of the page is still drawn.
TEST(PatternRenderTest, HostileLatticesLeaveTheRestOfThePage) {
  const TilingCase cases[] = {
      {"tiny steps", "/Pattern cs /P scn", "/PaintType 1 /BBox [0 0 10 10] /XStep 1e-9 /YStep 1e-9",
       "1 0 0 rg 0 0 5 5 re f", 0, 0, nullptr},
      {"zero steps and box", "/Pattern cs /P scn", "/PaintType 1 /BBox [0 0 0 0] /XStep 0 /YStep 0",
       "1 0 0 rg 0 0 5 5 re f", 0, 0, nullptr},
      {"huge box", "/Pattern cs /P scn",
       "/PaintType 1 /BBox [-1e9 -1e9 1e9 1e9] /XStep 0.5 /YStep 0.5", "0 0 1 1 re f", 0, 0,
       nullptr},
      {"steps beyond reason", "/Pattern cs /P scn",
       "/PaintType 1 /BBox [0 0 1 1] /XStep 1e300 /YStep -1e300", "0 0 1 1 re f", 0, 0, nullptr},
      {"cell that paints with itself", "/Pattern cs /P scn",
       "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << /Pattern << /P 5 0 R >> "
       ">>",
       "/Pattern cs /P scn 0 0 10 10 re f 1 0 0 rg 0 0 2 2 re f", 0, 0, nullptr},
  };
  for (const TilingCase& c : cases) {
    RenderedDocument rendered(TilingPage(c.Select, c.Entries, c.Cell));
    EXPECT_EQ(Rgb(rendered.Recorded(1, 72), 75, 50), "0,255,0") << c.Name << " (recorded)";
    EXPECT_EQ(Rgb(rendered.Direct(1, 72), 75, 50), "0,255,0") << c.Name << " (direct)";
  }
}

}  // namespace
