// Blend modes, soft masks and transparency groups drawn by the raster device: the values
// that decide what is painted, and masks and modes that are broken or refer to themselves.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RenderSupport.h"

namespace {

// A 100 × 100 point page whose ExtGStates are given, with the form /G (object 5, a group
// painting the left half black for an alpha mask and white for a luminosity one) and a
// form /Self (object 6) whose content sets the mask made of itself.
std::string TransparencyPage(const std::string& content, const std::string& extGStates) {
  PdfBuilder pdf =
      OnePageDocument("/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /ExtGState << " +
                      extGStates + " >> /XObject << /Self 6 0 R >> >>");
  pdf.Stream(4, "", content)
      .Stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>",
              "1 g 0 0 50 100 re f")
      .Stream(6,
              "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
              "/Resources << /ExtGState << /Me << /SMask << /S /Luminosity /G 6 0 R >> >> >> >>",
              "/Me gs 0 0 1 rg 0 0 100 100 re f");
  return pdf.Build();
}

struct PixelCase {
  const char* Name;
  std::string Content;
  std::string ExtGStates;
  int X, Y;
  const char* Expected;
};

void ExpectPixels(const PixelCase* begin, const PixelCase* end) {
  for (const PixelCase* c = begin; c != end; ++c) {
    RenderedDocument rendered(TransparencyPage(c->Content, c->ExtGStates));
    EXPECT_EQ(Rgb(rendered.Recorded(1, 72), c->X, c->Y), c->Expected) << c->Name << " (recorded)";
    EXPECT_EQ(Rgb(rendered.Direct(1, 72), c->X, c->Y), c->Expected) << c->Name << " (direct)";
  }
}

TEST(TransparencyRenderTest, BlendModesAndMasksDecideThePixels) {
  const std::string backdrop = "0.2 0.4 0.6 rg 0 0 100 100 re f ";
  const PixelCase cases[] = {
      // Multiply: 0.2 × 0.5, 0.4 × 0.5, 0.6 × 0.5.
      {"multiply", backdrop + "/B gs 0.5 g 0 0 100 100 re f", "/B << /BM /Multiply >>", 50, 50,
       "26,51,77"},
      {"first known mode of an array", backdrop + "/B gs 0.5 g 0 0 100 100 re f",
       "/B << /BM [/Bogus /Multiply] >>", 50, 50, "26,51,77"},
      {"unknown mode is Normal", backdrop + "/B gs 0.5 g 0 0 100 100 re f", "/B << /BM /Bogus >>",
       50, 50, "128,128,128"},
      // Luminosity keeps the backdrop's hue and saturation at the source's luminosity.
      {"luminosity of white", backdrop + "/B gs 1 g 0 0 100 100 re f", "/B << /BM /Luminosity >>",
       50, 50, "255,255,255"},
      {"luminosity mask: white shows", "/M gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Luminosity /G 5 0 R >> >>", 25, 50, "255,0,0"},
      {"luminosity mask: black hides", "/M gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Luminosity /G 5 0 R >> >>", 75, 50, "255,255,255"},
      {"alpha mask: painted shows", "/M gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Alpha /G 5 0 R >> >>", 25, 50, "255,0,0"},
      {"alpha mask: unpainted hides", "/M gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Alpha /G 5 0 R >> >>", 75, 50, "255,255,255"},
      {"mask removed by /None", "/M gs /N gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Alpha /G 5 0 R >> >> /N << /SMask /None >>", 75, 50, "255,0,0"},
      {"mask ends with Q", "q /M gs Q 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Alpha /G 5 0 R >> >>", 75, 50, "255,0,0"},
      {"mask without a group", "/M gs 1 0 0 rg 0 0 100 100 re f",
       "/M << /SMask << /S /Alpha /G 99 0 R >> >>", 75, 50, "255,0,0"},
  };
  ExpectPixels(std::begin(cases), std::end(cases));
}

// A mask whose group sets that same mask, and a form drawn through it, take bounded work;
// the rest of the page is drawn.
TEST(TransparencyRenderTest, MasksThatReferToThemselvesEnd) {
  const PixelCase cases[] = {
      {"self-referring mask group", "/Self Do 0 1 0 rg 60 0 40 100 re f", "/Unused << >>", 80, 50,
       "0,255,0"},
      {"painting through it", "q /S gs 1 0 0 rg 0 0 50 100 re f Q 0 1 0 rg 60 0 40 100 re f",
       "/S << /SMask << /S /Luminosity /G 6 0 R >> >>", 80, 50, "0,255,0"},
  };
  ExpectPixels(std::begin(cases), std::end(cases));
}

// Forty transparency groups inside one another, each drawn at fill alpha 0.9: bounded
// layers, and the page after them is drawn.
TEST(TransparencyRenderTest, DeeplyNestedGroupsEnd) {
  const int depth = 40;
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << /F 10 0 R >> >>");
  pdf.Stream(4, "", "/F Do 0 1 0 rg 60 0 40 100 re f");
  for (int i = 0; i < depth; ++i) {
    std::string next = std::to_string(11 + i);
    bool last = i == depth - 1;
    pdf.Stream(10 + i,
               "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
               "/Resources << /ExtGState << /H << /ca 0.9 >> >> /XObject << /F " +
                   next + " 0 R >> >>",
               last ? "1 0 0 rg 0 0 50 100 re f" : "/H gs /F Do");
  }
  RenderedDocument rendered(pdf.Build());
  EXPECT_EQ(Rgb(rendered.Recorded(1, 72), 80, 50), "0,255,0");
  EXPECT_EQ(Rgb(rendered.Direct(1, 72), 80, 50), "0,255,0");
}

}  // namespace
