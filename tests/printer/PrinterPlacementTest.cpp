// Where a page lands on the sheet: natural size, fitted with its proportions kept and centred,
// turned only when rotation is automatic and the orientations differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kvPrintPlacement.h"

namespace {

struct PlacementCase {
  const char* Name;
  QSizeF Page;  // points, as shown
  QSize Printable;
  double Dpi;
  TkvPDFPageScaling Scaling;
  bool AutoRotate;
  bool PaperLandscape;
  int Rotation;
  QRect Target;
};

// Letter paper at 100 dpi: 850 × 1100 device pixels.
const PlacementCase kCases[] = {
    {"natural size from the top-left corner",
     {612, 792},
     {850, 1100},
     100,
     TkvPDFPageScaling::psNone,
     false,
     false,
     0,
     {0, 0, 850, 1100}},
    {"natural size of a small page",
     {144, 72},
     {850, 1100},
     100,
     TkvPDFPageScaling::psNone,
     true,
     false,
     0,
     {0, 0, 200, 100}},
    {"letter on letter fills the sheet",
     {612, 792},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 0, 850, 1100}},
    {"a narrow portrait page is centred across",
     {306, 792},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {212, 0, 425, 1100}},
    {"a small page grows to the sheet",
     {153, 198},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 0, 850, 1100}},
    {"landscape page on portrait paper keeps its shape",
     {792, 612},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 221, 850, 657}},
    {"portrait page on landscape paper keeps its shape",
     {612, 792},
     {1100, 850},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     true,
     0,
     {221, 0, 657, 850}},
    {"auto-rotation turns a landscape page on portrait paper",
     {792, 612},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     true,
     false,
     -90,
     {0, 0, 850, 1100}},
    {"auto-rotation turns a portrait page on landscape paper",
     {612, 792},
     {1100, 850},
     100,
     TkvPDFPageScaling::psFitPage,
     true,
     true,
     -90,
     {0, 0, 1100, 850}},
    {"auto-rotation leaves a matching page",
     {612, 792},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     true,
     false,
     0,
     {0, 0, 850, 1100}},
    {"auto-rotation leaves a square page",
     {500, 500},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     true,
     false,
     0,
     {0, 125, 850, 850}},
    {"auto-rotation keeps a turned page's shape",
     {1584, 612},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     true,
     false,
     -90,
     {212, 0, 425, 1100}},
    {"an empty page takes the printable area",
     {0, 0},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 0, 850, 1100}},
    {"a page of no number takes the printable area",
     {std::numeric_limits<double>::quiet_NaN(), 792},
     {850, 1100},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 0, 850, 1100}},
    {"a huge natural size is bounded",
     {1e30, 1e30},
     {850, 1100},
     100,
     TkvPDFPageScaling::psNone,
     false,
     false,
     0,
     {0, 0, 1 << 24, 1 << 24}},
    {"no printable area",
     {612, 792},
     {0, 0},
     100,
     TkvPDFPageScaling::psFitPage,
     false,
     false,
     0,
     {0, 0, 0, 0}},
};

class PrinterPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PrinterPlacementTest, PlacesThePage) {
  const PlacementCase& c = GetParam();
  const TkvPrintPlacement placement = TkvPrintPlacement::Place(
      c.Page, c.Printable, c.Dpi, c.Dpi, c.Scaling, c.AutoRotate, c.PaperLandscape);
  EXPECT_EQ(placement.Rotation(), c.Rotation) << c.Name;
  EXPECT_EQ(placement.Target(), c.Target) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterPlacementTest, testing::ValuesIn(kCases));

// A fitted page keeps the page's proportions, whatever the paper, and lies centred on it.
TEST(PrinterPlacementTest, FittedPagesKeepTheirProportions) {
  const QSize papers[] = {{850, 1100}, {1100, 850}, {2480, 3508}, {600, 600}};
  const QSizeF pages[] = {{612, 792}, {792, 612}, {200, 1000}, {1000, 200}, {595, 842}};
  for (QSize paper : papers) {
    for (QSizeF page : pages) {
      const QRect target =
          TkvPrintPlacement::Place(page, paper, 300, 300, TkvPDFPageScaling::psFitPage, false,
                                   paper.width() > paper.height())
              .Target();
      EXPECT_NEAR(double(target.width()) / target.height(), page.width() / page.height(),
                  0.01 * page.width() / page.height());
      EXPECT_TRUE(target.width() == paper.width() || target.height() == paper.height());
      EXPECT_LE(std::abs(2 * target.left() + target.width() - paper.width()), 1);
      EXPECT_LE(std::abs(2 * target.top() + target.height() - paper.height()), 1);
    }
  }
}

}  // namespace
