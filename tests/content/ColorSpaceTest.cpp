// Colour spaces: the factory, every family's conversions to gray, RGB and CMYK, default
// colours and decode ranges, and malformed definitions.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ParsedObject.h"
#include "PdfBuilder.h"
#include "TestSupport.h"
#include "content/PDCalGrayColorSpace.h"
#include "content/PDCalRGBColorSpace.h"
#include "content/PDColorSpace.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceNColorSpace.h"
#include "content/PDICCBasedColorSpace.h"
#include "content/PDIndexedColorSpace.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDSeparationColorSpace.h"
#include "document/PDBaseDoc.h"
#include "document/PDParser.h"
#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"

namespace {

using TColor = TkvPDColorSpace::TColor;
using TRGB = TkvPDColorSpace::TRGB;
using TCMYK = TkvPDColorSpace::TCMYK;
using Family = TkvPDColorSpaceFamily;

constexpr int32_t kOne = 65536;

TColor Color(std::initializer_list<int32_t> components) {
  TColor color{};
  int i = 0;
  for (int32_t c : components) color[i++] = c;
  return color;
}

int32_t Gray(const TkvPDColorSpace& space, const TColor& color) {
  int32_t gray = -1;
  space.GetGray(color, gray);
  return gray;
}

TRGB RGB(const TkvPDColorSpace& space, const TColor& color) {
  TRGB rgb{-1, -1, -1};
  space.GetRGB(color, rgb);
  return rgb;
}

TCMYK CMYK(const TkvPDColorSpace& space, const TColor& color) {
  TCMYK cmyk{-1, -1, -1, -1};
  space.GetCMYK(color, cmyk);
  return cmyk;
}

// A base document opened over bytes held in memory.
struct OpenedDoc {
  explicit OpenedDoc(const std::string& bytes) : Data(std::string_view(bytes)) {
    Doc.Open(&Data, "");
  }
  TkvMemoryDataStream Data;
  TkvPDBaseDoc Doc;
};

// Parses colour spaces from text; the objects live as long as the fixture.
class ColorSpaceTest : public testing::Test {
 protected:
  // The space text defines, or nullptr.
  std::unique_ptr<TkvPDColorSpace> Parse(const std::string& text) {
    FObjects.push_back(std::make_unique<ParsedObject>(text));
    return ParseColorSpace(FObjects.back()->Get());
  }
  // The space text defines; fails the test when there is none.
  TkvPDColorSpace& Space(const std::string& text) {
    FSpaces.push_back(Parse(text));
    EXPECT_NE(FSpaces.back(), nullptr) << text;
    if (!FSpaces.back()) FSpaces.back() = std::make_unique<TkvPDPatternColorSpace>();
    return *FSpaces.back();
  }

 private:
  std::vector<std::unique_ptr<ParsedObject>> FObjects;
  std::vector<std::unique_ptr<TkvPDColorSpace>> FSpaces;
};

const char* const kLabWhite = "[/Lab << /WhitePoint [0.9505 1.0 1.089] >>]";

}  // namespace

TEST_F(ColorSpaceTest, FactoryBuildsEveryFamily) {
  struct Case {
    const char* Text;
    Family Expected;
    int Components;
  };
  const Case cases[] = {
      {"/DeviceGray", Family::cfDeviceGray, 1},
      {"/G", Family::cfDeviceGray, 1},
      {"/DeviceRGB", Family::cfDeviceRGB, 3},
      {"/RGB", Family::cfDeviceRGB, 3},
      {"/DeviceCMYK", Family::cfDeviceCMYK, 4},
      {"/CMYK", Family::cfDeviceCMYK, 4},
      {"[/DeviceGray]", Family::cfDeviceGray, 1},
      {"[/RGB]", Family::cfDeviceRGB, 3},
      {"[/CMYK 5]", Family::cfDeviceCMYK, 4},
      {"[/CalGray << /WhitePoint [1 1 1] >>]", Family::cfCalGray, 1},
      {"[/CalRGB << /WhitePoint [1 1 1] >>]", Family::cfCalRGB, 3},
      {"[/Lab << >>]", Family::cfLab, 3},
      {"[/ICCBased 5]", Family::cfICCBased, 0},
      {"[/Indexed /DeviceRGB 0 <000000>]", Family::cfIndexed, 1},
      {"[/I /G 0 <00>]", Family::cfIndexed, 1},
      {"[/Separation /Spot /DeviceGray /Identity]", Family::cfSeparation, 1},
      {"[/DeviceN [/A /B] /DeviceRGB /Identity]", Family::cfDeviceN, 2},
      {"[/Pattern]", Family::cfPattern, 0},
      {"[/Pattern /DeviceRGB]", Family::cfPattern, 0},
  };
  for (const Case& c : cases) {
    auto space = Parse(c.Text);
    ASSERT_NE(space, nullptr) << c.Text;
    EXPECT_EQ(space->GetFamily(), c.Expected) << c.Text;
    EXPECT_EQ(space->GetComponentCount(), c.Components) << c.Text;
    ASSERT_NE(space->Object(), nullptr);
  }
}

TEST_F(ColorSpaceTest, FactoryRefusesOtherObjects) {
  // The name Pattern is made by the content interpreter itself, not by the factory.
  for (const char* text : {"/Pattern", "/Foo", "/Indexed", "[/Foo]", "[]", "[1 2]", "[(DeviceRGB)]",
                           "5", "(DeviceRGB)", "<< /DeviceRGB 1 >>", "null"}) {
    EXPECT_EQ(Parse(text), nullptr) << text;
  }
  EXPECT_EQ(ParseColorSpace(nullptr), nullptr);
}

TEST_F(ColorSpaceTest, ResourceNameIsKept) {
  ParsedObject object("[/CalRGB << >>]");
  auto named = ParseColorSpace(object.Get(), "CS0");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->ResourceName(), "CS0");
  EXPECT_EQ(Parse("/DeviceGray")->ResourceName(), "");
  TkvPDDeviceCMYKColorSpace direct;
  EXPECT_EQ(direct.Object(), nullptr);
}

TEST(FixedPointTest, Helpers) {
  EXPECT_EQ(TkvPDColorSpace::ToFixed(1.0), 65536);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(0.99999), 65535);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(-0.5), -32768);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(-0.99999), -65535) << "toward zero";
  EXPECT_EQ(TkvPDColorSpace::ToFixed(1e30), INT32_MAX);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(-1e30), INT32_MIN);
  // The edges of the range: the fraction past the largest value is cut, not wrapped round.
  EXPECT_EQ(TkvPDColorSpace::ToFixed(32767.999999), INT32_MAX);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(-32768.0), INT32_MIN);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(-32767.9999999), INT32_MIN + 1);
  EXPECT_EQ(TkvPDColorSpace::ToFixed(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(TkvPDColorSpace::FromFixed(98304), 1.5);
  EXPECT_EQ(TkvPDColorSpace::ClampFixed(-1), 0);
  EXPECT_EQ(TkvPDColorSpace::ClampFixed(70000), 65536);
  EXPECT_EQ(TkvPDColorSpace::ClampFixed(123), 123);
  EXPECT_DOUBLE_EQ(TkvPDColorSpace::Clamp01(1.5), 1.0);
  EXPECT_DOUBLE_EQ(TkvPDColorSpace::Clamp01(-0.5), 0.0);
  EXPECT_DOUBLE_EQ(TkvPDColorSpace::Clamp01(std::nan("")), 0.0);
}

TEST_F(ColorSpaceTest, GrayConversions) {
  struct Case {
    int32_t G;
    int32_t Gray;
    TRGB Rgb;
    TCMYK Cmyk;
  };
  const Case cases[] = {
      {32768, 32768, {32768, 32768, 32768}, {0, 0, 0, 32768}},
      {0, 0, {0, 0, 0}, {0, 0, 0, kOne}},
      {kOne, kOne, {kOne, kOne, kOne}, {0, 0, 0, 0}},
      {70000, kOne, {kOne, kOne, kOne}, {0, 0, 0, 0}},
      {-5, 0, {0, 0, 0}, {0, 0, 0, kOne}},
  };
  for (const char* text : {"/DeviceGray", "[/CalGray << /Gamma 2.2 >>]"}) {
    TkvPDColorSpace& space = Space(text);
    for (const Case& c : cases) {
      EXPECT_EQ(Gray(space, Color({c.G})), c.Gray) << text << " " << c.G;
      EXPECT_EQ(RGB(space, Color({c.G})), c.Rgb) << text << " " << c.G;
      EXPECT_EQ(CMYK(space, Color({c.G})), c.Cmyk) << text << " " << c.G;
    }
  }
}

TEST_F(ColorSpaceTest, RGBConversions) {
  struct Case {
    TColor Color;
    int32_t DeviceGray, CalGray;
    TRGB Rgb;
    TCMYK Cmyk;
  };
  const Case cases[] = {
      {Color({kOne, 0, 0}), 19661, 19596, {kOne, 0, 0}, {0, kOne, kOne, 0}},
      {Color({0, 0, 0}), 0, 0, {0, 0, 0}, {0, 0, 0, kOne}},
      {Color({kOne, kOne, kOne}), kOne, kOne, {kOne, kOne, kOne}, {0, 0, 0, 0}},
      // 0.3·65536 + 0.59·32768 + 0.5 = 38994.42; 0.299·65536 + 0.587·32768 + 0.5 = 38830.58.
      {Color({kOne, 32768, 0}), 38994, 38831, {kOne, 32768, 0}, {0, 32768, kOne, 0}},
      // The gray is taken from the components before they are limited:
      // 21000 − 5.9 + 7208.96 + 0.5 = 28203.56; 20930 − 5.87 + 7471.104 + 0.5 = 28395.734.
      {Color({70000, -10, kOne}), 28204, 28396, {kOne, 0, kOne}, {0, kOne, 0, 0}},
      // 19988.48 + 0.5 and 20119.552 + 0.5.
      {Color({16384, 16384, 49152}), 19989, 20120, {16384, 16384, 49152}, {32768, 32768, 0, 16384}},
  };
  TkvPDColorSpace& device = Space("/DeviceRGB");
  TkvPDColorSpace& cal = Space("[/CalRGB << /Matrix [1 0 0 0 1 0 0 0 1] >>]");
  for (const Case& c : cases) {
    EXPECT_EQ(Gray(device, c.Color), c.DeviceGray) << c.Color[0];
    EXPECT_EQ(Gray(cal, c.Color), c.CalGray) << c.Color[0];
    for (TkvPDColorSpace* space : {&device, &cal}) {
      EXPECT_EQ(RGB(*space, c.Color), c.Rgb) << c.Color[0];
      EXPECT_EQ(CMYK(*space, c.Color), c.Cmyk) << c.Color[0];
    }
  }
}

TEST_F(ColorSpaceTest, CMYKConversions) {
  auto weight = [](double w) { return static_cast<int32_t>(w * 65536); };
  struct Case {
    TColor Color;
    TRGB Rgb;
    int32_t Gray;
  };
  const Case cases[] = {
      {Color({0, 0, 0, 0}), {kOne, kOne, kOne}, kOne},
      {Color({0, 0, 0, kOne}), {8998, 7969, 8224}, 0},
      {Color({kOne, 0, 0, 0}), {0, weight(0.6784), weight(0.9373)}, 45876},
      {Color({0, kOne, 0, 0}), {weight(0.9255), 0, weight(0.549)}, 26870},
      {Color({0, 0, kOne, 0}), {kOne, weight(0.949), 0}, 58328},
      {Color({kOne, kOne, kOne, 0}), {weight(0.2118), weight(0.2119), weight(0.2235)}, 0},
      // Every corner weighs 1/16: the column sums of the corner table divided by 16.
      {Color({32768, 32768, 32768, 32768}), {19532, 16995, 16431}, 0},
      // Half cyan: white and the cyan corner weigh 1/2 each. Gray 65536 − 0.3·32768 + 0.5.
      {Color({32768, 0, 0, 0}), {32768, 54997, 63481}, 55706},
      // Four full inks: the gray formula goes below black and is limited.
      {Color({kOne, kOne, kOne, kOne}), {0, 0, 0}, 0},
  };
  TkvPDColorSpace& space = Space("/DeviceCMYK");
  for (const Case& c : cases) {
    EXPECT_EQ(RGB(space, c.Color), c.Rgb)
        << c.Color[0] << " " << c.Color[1] << " " << c.Color[2] << " " << c.Color[3];
    EXPECT_EQ(Gray(space, c.Color), c.Gray) << c.Color[0] << " " << c.Color[3];
  }
  EXPECT_EQ(CMYK(space, Color({-5, 70000, 100, kOne})), (TCMYK{0, kOne, 100, kOne}));
}

TEST_F(ColorSpaceTest, LabConversions) {
  TkvPDColorSpace& lab = Space(kLabWhite);
  TRGB white = RGB(lab, Color({100 * kOne, 0, 0}));
  for (int32_t channel : white) EXPECT_NEAR(channel, kOne, 1);
  EXPECT_EQ(RGB(lab, Color({0, 0, 0})), (TRGB{0, 0, 0}));
  // Mid gray: Y = ((50 + 16) / 116)^3 on every channel, then the square root.
  TRGB gray = RGB(lab, Color({50 * kOne, 0, 0}));
  for (int32_t channel : gray) EXPECT_NEAR(channel, 28126, 1);
  TRGB colour = RGB(lab, Color({60 * kOne, 40 * kOne, -30 * kOne}));
  EXPECT_NEAR(colour[0], 46717, 1);
  EXPECT_NEAR(colour[1], 28199, 1);
  EXPECT_NEAR(colour[2], 49240, 1);
  // Colours outside the gamut are limited channel by channel: linear red 1.33 and green
  // -0.16 for (50, 127, 0); red -0.09, green 1.10 and blue -0.05 for (90, -100, 100).
  TRGB magenta = RGB(lab, Color({50 * kOne, 127 * kOne, 0}));
  EXPECT_EQ(magenta[0], kOne);
  EXPECT_EQ(magenta[1], 0);
  EXPECT_NEAR(magenta[2], 29594, 1);
  EXPECT_EQ(RGB(lab, Color({90 * kOne, -100 * kOne, 100 * kOne})), (TRGB{0, kOne, 0}));
  // Gray and CMYK come from the RGB result.
  EXPECT_NEAR(Gray(lab, Color({100 * kOne, 0, 0})), kOne, 1);
  EXPECT_EQ(Gray(lab, Color({0, 0, 0})), 0);
  EXPECT_EQ(CMYK(lab, Color({0, 0, 0})), (TCMYK{0, 0, 0, kOne}));
  TCMYK mid = CMYK(lab, Color({60 * kOne, 40 * kOne, -30 * kOne}));
  EXPECT_EQ(mid[3], kOne - colour[2]);
}

TEST_F(ColorSpaceTest, LabDefaultsFollowTheRange) {
  struct Case {
    const char* Text;
    int32_t A, B;
    double Low[3], Span[3];
  };
  const Case cases[] = {
      {"[/Lab << >>]", 0, 0, {0, -100, -100}, {100, 200, 200}},
      {"[/Lab << /Range [-50 50 10 60] >>]", 0, 10 * kOne, {0, -50, 10}, {100, 100, 50}},
      {"[/Lab << /Range [-60 -10 -100 100] >>]", -10 * kOne, 0, {0, -60, -100}, {100, 50, 200}},
      // A range of the wrong length is not used.
      {"[/Lab << /Range [-60 -10 -100] >>]", 0, 0, {0, -100, -100}, {100, 200, 200}},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& lab = Space(c.Text);
    TColor color;
    color.fill(-1);
    lab.GetDefaultColor(color);
    EXPECT_EQ(color[0], 0) << c.Text;
    EXPECT_EQ(color[1], c.A) << c.Text;
    EXPECT_EQ(color[2], c.B) << c.Text;
    TkvPDColorSpace::TDecode low{}, span{};
    lab.GetDefaultDecode(low, span, 255);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(low[i], c.Low[i]) << c.Text;
      EXPECT_DOUBLE_EQ(span[i], c.Span[i]) << c.Text;
    }
  }
}

TEST(ICCBasedColorSpaceTest, AlternateByNameOrByComponentCount) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Stream(10, "/N 3", "profile")
      .Stream(11, "/N 1", "profile")
      .Stream(12, "/N 4", "profile")
      .Stream(13, "/N 4 /Alternate /DeviceCMYK", "profile")
      .Stream(14, "/N 3 /Alternate /Lab", "profile")
      .Stream(15, "/Alternate /DeviceRGB", "profile")
      .Stream(16, "/N 2", "profile")
      .Stream(17, "/N /Three /Alternate /DeviceRGB", "profile")
      .Stream(18, "/N 40", "profile")
      .Stream(19, "/N 3.0 /Alternate /DeviceGray", "profile")
      .Stream(20, "/N -3", "profile");
  for (int n = 10; n <= 20; ++n) {
    pdf.Object(n + 20, "[/ICCBased " + std::to_string(n) + " 0 R]");
  }
  OpenedDoc opened(pdf.Build());
  struct Case {
    int Object;
    int Components;
    bool HasAlternate;
    TRGB Red;  // for the colour (1, 0, 0, 0)
  };
  const Case cases[] = {
      {30, 3, true, {kOne, 0, 0}},
      {31, 1, true, {kOne, kOne, kOne}},
      {32,
       4,
       true,
       {0, static_cast<int32_t>(0.6784 * 65536), static_cast<int32_t>(0.9373 * 65536)}},
      {33,
       4,
       true,
       {0, static_cast<int32_t>(0.6784 * 65536), static_cast<int32_t>(0.9373 * 65536)}},
      {34, 3, true, {kOne, 0, 0}},
      // Without N the named alternate gives the component count.
      {35, 3, true, {kOne, 0, 0}},
      {36, 2, false, {0, 0, 0}},
      {37, 0, false, {0, 0, 0}},
      {38, 32, false, {0, 0, 0}},
      {39, 3, true, {kOne, kOne, kOne}},
      {40, 0, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto space = ParseColorSpace(opened.Doc.GetObject(c.Object));
    ASSERT_NE(space, nullptr) << c.Object;
    EXPECT_EQ(space->GetFamily(), Family::cfICCBased);
    EXPECT_EQ(space->GetComponentCount(), c.Components) << c.Object;
    const auto& icc = static_cast<const TkvPDICCBasedColorSpace&>(*space);
    EXPECT_EQ(icc.Alternate() != nullptr, c.HasAlternate) << c.Object;
    EXPECT_EQ(RGB(*space, Color({kOne, 0, 0, 0})), c.Red) << c.Object;
  }
}

TEST(ICCBasedColorSpaceTest, ConvertsLikeItsAlternate) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>").Stream(5, "/N 3", "").Object(6, "[/ICCBased 5 0 R]");
  OpenedDoc opened(pdf.Build());
  auto space = ParseColorSpace(opened.Doc.GetObject(6));
  ASSERT_NE(space, nullptr);
  TColor red = Color({kOne, 0, 0});
  EXPECT_EQ(Gray(*space, red), 19661);
  EXPECT_EQ(CMYK(*space, red), (TCMYK{0, kOne, kOne, 0}));
  // Without an alternate every conversion gives black.
  auto broken = ParseColorSpace(ParsedObject("[/ICCBased 5]").Get());
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(Gray(*broken, red), 0);
  EXPECT_EQ(RGB(*broken, red), (TRGB{0, 0, 0}));
  EXPECT_EQ(CMYK(*broken, red), (TCMYK{0, 0, 0, kOne}));
}

TEST(ICCBasedColorSpaceTest, RangesGiveTheDefaultColour) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Stream(5, "/N 3 /Range [0.25 1 -1 0.5 -2 -1]", "")
      .Object(6, "[/ICCBased 5 0 R]")
      .Stream(7, "/N 3 /Range [0.25 1 -1 0.5]", "")
      .Object(8, "[/ICCBased 7 0 R]")
      .Stream(9, "/N 2", "")
      .Object(10, "[/ICCBased 9 0 R]");
  OpenedDoc opened(pdf.Build());
  auto ranged = ParseColorSpace(opened.Doc.GetObject(6));
  ASSERT_NE(ranged, nullptr);
  TColor color;
  color.fill(-7);
  ranged->GetDefaultColor(color);
  EXPECT_EQ(color[0], 16384);
  EXPECT_EQ(color[1], 0);
  EXPECT_EQ(color[2], -kOne);
  EXPECT_EQ(color[3], -7);
  // A Range too short for N is not used.
  auto shortRange = ParseColorSpace(opened.Doc.GetObject(8));
  ASSERT_NE(shortRange, nullptr);
  shortRange->GetDefaultColor(color);
  EXPECT_EQ(color[0], 0);
  // The default decode is the alternate's; components it lacks keep 0 ... 1.
  TkvPDColorSpace::TDecode low, span;
  low.fill(-1);
  span.fill(-1);
  ranged->GetDefaultDecode(low, span, 255);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(low[i], 0.0);
    EXPECT_EQ(span[i], 1.0);
  }
  EXPECT_EQ(low[3], -1.0);
  auto two = ParseColorSpace(opened.Doc.GetObject(10));
  ASSERT_NE(two, nullptr);
  two->GetDefaultDecode(low, span, 255);
  EXPECT_EQ(span[1], 1.0);
}

TEST_F(ColorSpaceTest, IndexedLookups) {
  struct Case {
    const char* Text;
    int32_t Index;
    TRGB Expected;
  };
  const Case cases[] = {
      {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", 0, {kOne, 0, 0}},
      {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", kOne, {0, kOne, 0}},
      {"[/Indexed /DeviceRGB 1 <ff0000 00ff00>]", kOne, {0, kOne, 0}},
      // Extra table bytes are ignored.
      {"[/Indexed /DeviceRGB 0 <0000FF00FF00>]", 0, {0, 0, kOne}},
      // 128 / 255 of the base range.
      {"[/Indexed /DeviceGray 2 (\\000\\200\\377)]", kOne, {32896, 32896, 32896}},
      {"[/Indexed /G 2 (\\000\\200\\377)]", 2 * kOne, {kOne, kOne, kOne}},
      // The index is rounded to the nearest integer (halves to even) and limited to hival.
      {"[/Indexed /DeviceGray 2 <0080FF>]", 26214, {0, 0, 0}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", 39322, {32896, 32896, 32896}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", 32768, {0, 0, 0}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", 98304, {kOne, kOne, kOne}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", 50 * kOne, {kOne, kOne, kOne}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", INT32_MAX, {kOne, kOne, kOne}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", -kOne, {0, 0, 0}},
      {"[/Indexed /DeviceGray 2 <0080FF>]", INT32_MIN, {0, 0, 0}},
      {"[/Indexed /DeviceCMYK 0 <00000000>]", 0, {kOne, kOne, kOne}},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& space = Space(c.Text);
    EXPECT_TRUE(static_cast<TkvPDIndexedColorSpace&>(space).HasTable()) << c.Text;
    EXPECT_EQ(RGB(space, Color({c.Index})), c.Expected) << c.Text << " at " << c.Index;
  }
  TkvPDColorSpace& indexed = Space("[/Indexed /DeviceRGB 1 <FF000000FF00>]");
  EXPECT_EQ(Gray(indexed, Color({0})), 19661);
  EXPECT_EQ(CMYK(indexed, Color({kOne})), (TCMYK{kOne, 0, kOne, 0}));
}

TEST_F(ColorSpaceTest, IndexedTablesAreNeverReadPastTheirEnd) {
  struct Case {
    const char* Text;
    int HiVal;
    bool HasBase;
  };
  const Case cases[] = {
      // Strings too short for (hival + 1) × components bytes.
      {"[/Indexed /DeviceRGB 1 (abcde)]", 1, true},
      {"[/Indexed /DeviceRGB 1 <FF000000FF>]", 1, true},
      {"[/Indexed /DeviceRGB 1 <FF000000FF0>]", 1, true},
      {"[/Indexed /DeviceRGB 255 <FF0000>]", 255, true},
      // hival outside 0 ... 255 or not an integer.
      {"[/Indexed /DeviceGray 256 <00>]", -1, true},
      {"[/Indexed /DeviceGray -1 <00>]", -1, true},
      {"[/Indexed /DeviceGray 1.0 <0000>]", -1, true},
      {"[/Indexed /DeviceGray 2147483647 <00>]", -1, true},
      // No usable lookup, no base, or not four elements.
      {"[/Indexed /DeviceGray 0 7]", 0, true},
      {"[/Indexed /DeviceGray 0 null]", 0, true},
      {"[/Indexed /Foo 0 <00>]", 0, false},
      {"[/Indexed /DeviceGray 0]", -1, false},
      {"[/Indexed /DeviceGray 0 <00> 5]", -1, false},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& space = Space(c.Text);
    const auto& indexed = static_cast<const TkvPDIndexedColorSpace&>(space);
    EXPECT_FALSE(indexed.HasTable()) << c.Text;
    EXPECT_EQ(indexed.HiVal(), c.HiVal) << c.Text;
    EXPECT_EQ(indexed.Base() != nullptr, c.HasBase) << c.Text;
    for (int32_t index : {0, kOne, 255 * kOne}) {
      EXPECT_EQ(RGB(space, Color({index})), (TRGB{0, 0, 0})) << c.Text;
      EXPECT_EQ(Gray(space, Color({index})), 0) << c.Text;
      EXPECT_EQ(CMYK(space, Color({index})), (TCMYK{0, 0, 0, kOne})) << c.Text;
    }
  }
}

TEST(IndexedColorSpaceTest, HexPairsThatAreNotHexGiveZero) {
  // The digits as a hex string keeps them: "Z" and "G" are not hexadecimal.
  TkvPDArray array(nullptr);
  array.Add(std::make_unique<TkvPDName>("Indexed"));
  array.Add(std::make_unique<TkvPDName>("DeviceGray"));
  array.Add(std::make_unique<TkvPDInteger>(2));
  array.Add(std::make_unique<TkvPDString>("ZZ80G1", true));
  auto space = ParseColorSpace(&array);
  ASSERT_NE(space, nullptr);
  const auto& indexed = static_cast<const TkvPDIndexedColorSpace&>(*space);
  ASSERT_TRUE(indexed.HasTable());
  EXPECT_EQ(indexed.Table(), (std::vector<uint8_t>{0, 0x80, 0}));
}

TEST(IndexedColorSpaceTest, StreamLookupsKeepWhatTheDataHolds) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Stream(5, "", std::string("\xFF\0\0\0\xFF\0", 6))
      .Object(6, "[/Indexed /DeviceRGB 1 5 0 R]")
      .Stream(7, "", std::string("\xFF\0\0", 3))
      .Object(8, "[/Indexed /DeviceRGB 1 7 0 R]")
      .Stream(9, "/Filter /ASCIIHexDecode", "0000FF 00FF00>")
      .Object(10, "[/Indexed /DeviceRGB 1 9 0 R]");
  OpenedDoc opened(pdf.Build());
  struct Case {
    int Object;
    TRGB First, Second;
  };
  for (Case c : {Case{6, {kOne, 0, 0}, {0, kOne, 0}},
                 // Three bytes of six: the second entry stays 0.
                 Case{8, {kOne, 0, 0}, {0, 0, 0}}, Case{10, {0, 0, kOne}, {0, kOne, 0}}}) {
    auto space = ParseColorSpace(opened.Doc.GetObject(c.Object));
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(static_cast<TkvPDIndexedColorSpace&>(*space).HasTable());
    EXPECT_EQ(RGB(*space, Color({0})), c.First) << c.Object;
    EXPECT_EQ(RGB(*space, Color({kOne})), c.Second) << c.Object;
  }
}

TEST_F(ColorSpaceTest, IndexedUsesTheBaseDecodeRanges) {
  TkvPDColorSpace& space = Space(std::string("[/Indexed ") + kLabWhite + " 0 <FF8000>]");
  const auto& indexed = static_cast<const TkvPDIndexedColorSpace&>(space);
  TColor base;
  ASSERT_TRUE(indexed.ToBase(Color({0}), base));
  EXPECT_EQ(base[0], 100 * kOne);
  EXPECT_EQ(base[1], TkvPDColorSpace::ToFixed(-100 + 128 / 255.0 * 200));
  EXPECT_EQ(base[2], -100 * kOne);
  // Default colour and decode of the index itself.
  TColor color;
  color.fill(9);
  space.GetDefaultColor(color);
  EXPECT_EQ(color[0], 0);
  EXPECT_EQ(color[1], 9);
  TkvPDColorSpace::TDecode low{}, span{};
  space.GetDefaultDecode(low, span, 15);
  EXPECT_EQ(low[0], 0.0);
  EXPECT_EQ(span[0], 15.0);
}

TEST_F(ColorSpaceTest, NestingDepthIsBounded) {
  std::string text = "/DeviceGray";
  for (int i = 0; i < 50; ++i) text = "[/Indexed " + text + " 0 <FF>]";
  TkvPDColorSpace& deep = Space(text);
  // The innermost levels are not built: the colour ends in black.
  EXPECT_EQ(Gray(deep, Color({0})), 0);

  std::string shallow = "/DeviceGray";
  for (int i = 0; i < 3; ++i) shallow = "[/Indexed " + shallow + " 0 <FF>]";
  EXPECT_EQ(Gray(Space(shallow), Color({0})), kOne);

  std::string separations = "/DeviceGray";
  for (int i = 0; i < 50; ++i) separations = "[/Separation /S " + separations + " /Identity]";
  EXPECT_EQ(RGB(Space(separations), Color({kOne})), (TRGB{0, 0, 0}));
}

TEST(IndexedColorSpaceTest, SpacesThatContainThemselvesEnd) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Object(5, "[/Indexed 5 0 R 0 <00>]")
      .Object(6, "[/Separation /S 7 0 R /Identity]")
      .Object(7, "[/DeviceN [/S] 6 0 R /Identity]");
  OpenedDoc opened(pdf.Build());
  for (int number : {5, 6, 7}) {
    auto space = ParseColorSpace(opened.Doc.GetObject(number));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(Gray(*space, Color({kOne})), 0) << number;
  }
}

TEST_F(ColorSpaceTest, SeparationThroughItsTintTransform) {
  const char* const spot =
      "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
      "/C1 [0 0.5 1 0] /N 1 >>]";
  TkvPDColorSpace& space = Space(spot);
  TkvPDDeviceCMYKColorSpace cmyk;
  struct Case {
    int32_t Tint;
    TColor Alternate;
  };
  for (Case c : {Case{kOne, Color({0, 32768, kOne, 0})}, Case{32768, Color({0, 16384, 32768, 0})},
                 Case{0, Color({0, 0, 0, 0})}}) {
    EXPECT_EQ(CMYK(space, Color({c.Tint})), CMYK(cmyk, c.Alternate)) << c.Tint;
    EXPECT_EQ(RGB(space, Color({c.Tint})), RGB(cmyk, c.Alternate)) << c.Tint;
    EXPECT_EQ(Gray(space, Color({c.Tint})), Gray(cmyk, c.Alternate)) << c.Tint;
  }
  const auto& separation = static_cast<const TkvPDSeparationColorSpace&>(space);
  EXPECT_EQ(separation.Colorant(), "Spot");
  EXPECT_NE(separation.TintTransform(), nullptr);
}

TEST(SeparationColorSpaceTest, PostScriptTintTransform) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Stream(5, "/FunctionType 4 /Domain [0 1] /Range [0 1]", "{1 exch sub}")
      .Object(6, "[/Separation /All /DeviceGray 5 0 R]");
  OpenedDoc opened(pdf.Build());
  auto space = ParseColorSpace(opened.Doc.GetObject(6));
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(Gray(*space, Color({kOne})), 0);
  EXPECT_EQ(Gray(*space, Color({0})), kOne);
  EXPECT_EQ(RGB(*space, Color({16384})), (TRGB{49152, 49152, 49152}));
}

TEST_F(ColorSpaceTest, SeparationWithoutATintTransform) {
  struct Case {
    const char* Text;
    int32_t Tint;
    TRGB Expected;
  };
  const Case cases[] = {
      // Black puts the tint into the black component of the alternate's initial colour.
      {"[/Separation /Black /DeviceCMYK 7]", 0, {kOne, kOne, kOne}},
      {"[/Separation /Black /DeviceCMYK 7]", kOne, {8998, 7969, 8224}},
      // Any other colorant shows the alternate's initial colour.
      {"[/Separation /Spot /DeviceCMYK 7]", 0, {8998, 7969, 8224}},
      {"[/Separation /Spot /DeviceRGB (no function)]", kOne, {0, 0, 0}},
      {"[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1 0 1] /N 1 >>]",
       kOne,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& space = Space(c.Text);
    EXPECT_EQ(static_cast<TkvPDSeparationColorSpace&>(space).TintTransform(), nullptr);
    EXPECT_EQ(RGB(space, Color({c.Tint})), c.Expected) << c.Text << " " << c.Tint;
  }
}

TEST_F(ColorSpaceTest, SeparationWithoutAnAlternateIsBlack) {
  for (const char* text : {"[/Separation /Spot /Foo /Identity]", "[/Separation /Spot /DeviceGray]",
                           "[/Separation (Spot) /DeviceGray /Identity]",
                           "[/Separation /Spot /DeviceGray /Identity 1]"}) {
    TkvPDColorSpace& space = Space(text);
    const auto& separation = static_cast<const TkvPDSeparationColorSpace&>(space);
    EXPECT_EQ(separation.Alternate(), nullptr) << text;
    EXPECT_EQ(separation.TintTransform(), nullptr) << text;
    EXPECT_EQ(RGB(space, Color({kOne})), (TRGB{0, 0, 0})) << text;
    EXPECT_EQ(Gray(space, Color({kOne})), 0) << text;
    EXPECT_EQ(CMYK(space, Color({kOne})), (TCMYK{0, 0, 0, kOne})) << text;
  }
}

TEST_F(ColorSpaceTest, SeparationDefaultColours) {
  struct Case {
    const char* Text;
    TColor Expected;
  };
  const Case cases[] = {
      {"[/Separation /Spot /DeviceCMYK /Identity]", Color({kOne, -1, -1, -1})},
      {"[/Separation /Cyan /DeviceCMYK /Identity]", Color({kOne, -1, -1, -1})},
      {"[/Separation /Spot /DeviceCMYK 7]", Color({kOne, -1, -1, -1})},
      {"[/Separation /Cyan /DeviceRGB 7]", Color({kOne, -1, -1, -1})},
      // A process colorant over DeviceCMYK without a transform: the alternate's colour.
      {"[/Separation /Cyan /DeviceCMYK 7]", Color({0, 0, 0, kOne})},
      {"[/Separation /Black /DeviceCMYK 7]", Color({0, 0, 0, kOne})},
  };
  for (const Case& c : cases) {
    TColor color;
    color.fill(-1);
    Space(c.Text).GetDefaultColor(color);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(color[i], c.Expected[i]) << c.Text << " " << i;
  }
}

TEST(DeviceNColorSpaceTest, ThroughTheTintTransform) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Stream(5, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 0 }")
      .Object(6, "[/DeviceN [/Cyan /Magenta] /DeviceCMYK 5 0 R]")
      .Object(7, "[/DeviceN [/Cyan /Magenta] /DeviceCMYK 5 0 R << /Subtype /DeviceN >>]");
  OpenedDoc opened(pdf.Build());
  TkvPDDeviceCMYKColorSpace cmyk;
  for (int number : {6, 7}) {
    auto space = ParseColorSpace(opened.Doc.GetObject(number));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->GetComponentCount(), 2);
    const auto& deviceN = static_cast<const TkvPDDeviceNColorSpace&>(*space);
    EXPECT_EQ(deviceN.Colorants(), (std::vector<std::string>{"Cyan", "Magenta"}));
    TColor color = Color({kOne, 32768}), alternate = Color({kOne, 32768, 0, 0});
    EXPECT_EQ(RGB(*space, color), RGB(cmyk, alternate)) << number;
    EXPECT_EQ(Gray(*space, color), Gray(cmyk, alternate)) << number;
    EXPECT_EQ(CMYK(*space, color), CMYK(cmyk, alternate)) << number;
    TColor initial;
    initial.fill(-1);
    space->GetDefaultColor(initial);
    EXPECT_EQ(initial[0], kOne);
    EXPECT_EQ(initial[1], kOne);
    EXPECT_EQ(initial[2], -1);
  }
}

TEST_F(ColorSpaceTest, DeviceNWithIdentityTransform) {
  TkvPDColorSpace& space = Space("[/DeviceN [/R /G /B] /DeviceRGB /Identity]");
  EXPECT_EQ(RGB(space, Color({kOne, 16384, 70000})), (TRGB{kOne, 16384, kOne}));
}

TEST_F(ColorSpaceTest, DeviceNWithoutAnAlternateLeavesTheOutput) {
  struct Case {
    const char* Text;
    int Components;
  };
  std::string many = "[/DeviceN [";
  for (int i = 0; i < 33; ++i) many += "/C" + std::to_string(i) + " ";
  many += "] /DeviceRGB /Identity]";
  const Case cases[] = {
      {"[/DeviceN [/Cyan 5 /Magenta] /DeviceCMYK /Identity]", 1},
      {"[/DeviceN [/Cyan] /DeviceCMYK 7]", 1},
      {"[/DeviceN [/Cyan] /Foo /Identity]", 1},
      {"[/DeviceN /Cyan /DeviceCMYK /Identity]", 0},
      {"[/DeviceN [/Cyan] /DeviceCMYK]", 0},
      {many.c_str(), 32},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& space = Space(c.Text);
    EXPECT_EQ(space.GetComponentCount(), c.Components) << c.Text;
    EXPECT_EQ(static_cast<TkvPDDeviceNColorSpace&>(space).Alternate(), nullptr) << c.Text;
    TRGB rgb{1, 2, 3};
    space.GetRGB(Color({kOne}), rgb);
    EXPECT_EQ(rgb, (TRGB{1, 2, 3})) << c.Text;
    int32_t gray = 4;
    space.GetGray(Color({kOne}), gray);
    EXPECT_EQ(gray, 4) << c.Text;
    TCMYK cmyk{5, 6, 7, 8};
    space.GetCMYK(Color({kOne}), cmyk);
    EXPECT_EQ(cmyk, (TCMYK{5, 6, 7, 8})) << c.Text;
  }
}

TEST_F(ColorSpaceTest, PatternHasNoColourOfItsOwn) {
  TkvPDPatternColorSpace direct;
  for (TkvPDColorSpace* space : {&Space("[/Pattern]"), &Space("[/Pattern /DeviceRGB]"),
                                 static_cast<TkvPDColorSpace*>(&direct)}) {
    EXPECT_EQ(space->GetFamily(), Family::cfPattern);
    EXPECT_EQ(space->GetComponentCount(), 0);
    TColor color = Color({kOne, kOne, kOne});
    EXPECT_EQ(Gray(*space, color), 0);
    EXPECT_EQ(RGB(*space, color), (TRGB{0, 0, 0}));
    EXPECT_EQ(CMYK(*space, color), (TCMYK{0, 0, 0, 1}));
    TColor initial;
    initial.fill(-1);
    space->GetDefaultColor(initial);
    EXPECT_EQ(initial, Color({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  }
}

TEST_F(ColorSpaceTest, DefaultColoursAndDecodeRanges) {
  struct Case {
    const char* Text;
    std::vector<int32_t> Initial;
  };
  const Case cases[] = {
      {"/DeviceGray", {0}},
      {"[/CalGray << >>]", {0}},
      {"/DeviceRGB", {0, 0, 0}},
      {"[/CalRGB << >>]", {0, 0, 0}},
      {"/DeviceCMYK", {0, 0, 0, kOne}},
      {"[/Indexed /DeviceRGB 0 <000000>]", {0}},
      {"[/Separation /Spot /DeviceGray /Identity]", {kOne}},
  };
  for (const Case& c : cases) {
    TkvPDColorSpace& space = Space(c.Text);
    TColor color;
    color.fill(-1);
    space.GetDefaultColor(color);
    for (size_t i = 0; i < c.Initial.size(); ++i) EXPECT_EQ(color[i], c.Initial[i]) << c.Text;
    EXPECT_EQ(color[c.Initial.size()], -1) << c.Text;
    if (space.GetFamily() == Family::cfIndexed) continue;
    TkvPDColorSpace::TDecode low, span;
    low.fill(-1);
    span.fill(-1);
    space.GetDefaultDecode(low, span, 255);
    for (int i = 0; i < space.GetComponentCount(); ++i) {
      EXPECT_EQ(low[i], 0.0) << c.Text;
      EXPECT_EQ(span[i], 1.0) << c.Text;
    }
    EXPECT_EQ(low[space.GetComponentCount()], -1.0) << c.Text;
  }
}

TEST_F(ColorSpaceTest, CalibratedParametersAreKeptButNotUsed) {
  const auto& calRGB = static_cast<const TkvPDCalRGBColorSpace&>(Space(
      "[/CalRGB << /WhitePoint [0.95 1 1.09] /Gamma [2.2 2.2] /Matrix [1 2 3 4 5 6 7 8 9] >>]"));
  EXPECT_DOUBLE_EQ(calRGB.WhitePoint()[0], 0.95);
  EXPECT_DOUBLE_EQ(calRGB.WhitePoint()[2], 1.09);
  EXPECT_EQ(calRGB.Gamma(), (std::array<double, 3>{1.0, 1.0, 1.0})) << "wrong length";
  EXPECT_EQ(calRGB.Matrix()[8], 9.0);
  const auto& calGray = static_cast<const TkvPDCalGrayColorSpace&>(
      Space("[/CalGray << /WhitePoint [0.95 1 1.09] /BlackPoint [0 /x 0] /Gamma 1.8 >>]"));
  EXPECT_DOUBLE_EQ(calGray.WhitePoint()[2], 1.09);
  EXPECT_EQ(calGray.BlackPoint(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(calGray.Gamma(), 1.8);
  EXPECT_EQ(Gray(calGray, Color({12345})), 12345);
}

TEST_F(ColorSpaceTest, CopiesConvertLikeTheirOriginals) {
  const std::string texts[] = {
      "/DeviceGray",
      "/DeviceRGB",
      "/DeviceCMYK",
      "[/CalGray << /Gamma 2 >>]",
      "[/CalRGB << >>]",
      kLabWhite,
      "[/Indexed /DeviceRGB 1 <FF000000FF00>]",
      "[/Indexed [/Indexed /DeviceGray 1 <00FF>] 1 <0100>]",
      "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
      "/C1 [0 0.5 1 0] /N 1 >>]",
      "[/DeviceN [/R /G /B] /DeviceRGB /Identity]",
      "[/Pattern]",
  };
  const TColor samples[] = {Color({0, 0, 0, 0}), Color({kOne, 32768, 16384, 0}),
                            Color({20 * kOne, -5 * kOne, 7 * kOne, kOne})};
  for (const std::string& text : texts) {
    auto original = Parse(text);
    ASSERT_NE(original, nullptr) << text;
    original->SetResourceName("X");
    auto copy = original->Copy();
    ASSERT_NE(copy, nullptr);
    std::vector<TRGB> rgb;
    std::vector<int32_t> gray;
    std::vector<TCMYK> cmyk;
    for (const TColor& color : samples) {
      rgb.push_back(RGB(*original, color));
      gray.push_back(Gray(*original, color));
      cmyk.push_back(CMYK(*original, color));
    }
    TkvPDColorSpaceFamily family = original->GetFamily();
    int components = original->GetComponentCount();
    original.reset();
    EXPECT_EQ(copy->GetFamily(), family) << text;
    EXPECT_EQ(copy->GetComponentCount(), components) << text;
    EXPECT_EQ(copy->ResourceName(), "X");
    ASSERT_NE(copy->Object(), nullptr);
    for (size_t i = 0; i < std::size(samples); ++i) {
      EXPECT_EQ(RGB(*copy, samples[i]), rgb[i]) << text;
      EXPECT_EQ(Gray(*copy, samples[i]), gray[i]) << text;
      EXPECT_EQ(CMYK(*copy, samples[i]), cmyk[i]) << text;
    }
  }
}

TEST_F(ColorSpaceTest, ExtremeComponentsStayWithinRange) {
  const std::string texts[] = {
      "/DeviceGray",
      "/DeviceRGB",
      "/DeviceCMYK",
      "[/CalRGB << >>]",
      kLabWhite,
      "[/Lab << /WhitePoint [0 0 0] >>]",
      "[/Indexed /DeviceCMYK 1 <00000000FFFFFFFF>]",
      "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
      "/C1 [9 -9 1e9 0] /N 1 >>]",
      "[/DeviceN [/C /M /Y /K] /DeviceCMYK /Identity]",
  };
  const int32_t extremes[] = {INT32_MIN, -kOne, 0, 1, kOne, 100 * kOne, INT32_MAX};
  for (const std::string& text : texts) {
    TkvPDColorSpace& space = Space(text);
    for (int32_t a : extremes) {
      for (int32_t b : extremes) {
        TColor color = Color({a, b, a, b});
        for (int32_t channel : RGB(space, color)) {
          EXPECT_TRUE(channel >= 0 && channel <= kOne) << text << " " << a << " " << b;
        }
        int32_t gray = Gray(space, color);
        EXPECT_TRUE(gray >= 0 && gray <= kOne) << text << " " << a << " " << b;
        for (int32_t ink : CMYK(space, color)) {
          EXPECT_TRUE(ink >= 0 && ink <= kOne) << text << " " << a << " " << b;
        }
      }
    }
  }
}
