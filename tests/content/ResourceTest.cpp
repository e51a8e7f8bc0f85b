// Resources, forms and widget appearances, through the interpreter.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RecordingDevice.h"
#include "content/PDForm.h"
#include "content/PDGState.h"
#include "content/PDResource.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "fonts/PDFont.h"
#include "streams/MemoryDataStream.h"

namespace {

// Keeps a document together with the stream it reads. Data is declared first, so it is ready when
// Document opens it and is destroyed after it.
struct Opened {
  explicit Opened(const std::string& pdf) : Data(std::string_view(pdf)) { Document.Open(&Data); }
  // Each call uses a new device, so one document can be rendered repeatedly without the logs
  // mixing. Forms are run by default, which puts their content in the result.
  std::string Render(bool annotations = true, bool runForms = true) {
    RecordingDevice device;
    device.RunForms = runForms;
    RenderFirstPage(Document, device, annotations);
    std::string calls;
    // The bracket in "Fill [" and "Stroke [" keeps out FillColor, FillSpace, FillAlpha and their
    // stroke counterparts. Even-odd fills, logged as "FillEO [", are left out as well.
    for (const std::string& call : device.Calls) {
      // Only what the content draws, not the page frame and state set-up.
      if (call.rfind("Fill [", 0) == 0 || call.rfind("Stroke [", 0) == 0 ||
          call.rfind("Form", 0) == 0 || call.rfind("Image", 0) == 0 || call.rfind("Char", 0) == 0) {
        calls += call + ";";
      }
    }
    return calls;
  }
  TkvMemoryDataStream Data;
  TkvPDDocument Document;
};

}  // namespace

TEST(ResourceTest, LookupsByName) {
  // /Bad is a plain number instead of a font dictionary, and /Nope names an unknown colour space
  // family; both sit beside valid entries to show that only the broken ones are lost.
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Resources << /Font << /F1 5 0 R /Bad 6 >> "
      "/ColorSpace << /CS1 [/ICCBased 7 0 R] /Nope [/Weird] >> /XObject << /Im 8 0 R /PS 9 0 R >> "
      "/ExtGState << /G << /CA 0.3 >> >> >>");
  pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
      .Stream(7, "/N 3", "")
      .Stream(8, "/Subtype /Image /Width 2 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceGray",
              "abcdef")
      .Stream(9, "/Subtype /PS", "");
  Opened opened(pdf.Build());
  TkvPDPageRenderer renderer(opened.Document);
  TkvPDResource* resources = renderer.Resources(*opened.Document.Page(1));
  // The ASSERT forms stop the test before a null result is dereferenced by the lines after them.
  ASSERT_NE(resources, nullptr);
  ASSERT_NE(resources->FindFont("F1"), nullptr);
  EXPECT_EQ(resources->FindFont("F1")->ResourceName(), "F1");
  EXPECT_EQ(resources->FindFont("Bad"), nullptr);
  // The unusable /Bad entry is not counted, which leaves F1.
  EXPECT_EQ(resources->GetFontCount(), 1);
  ASSERT_NE(resources->FindColorSpace("CS1"), nullptr);
  // The count comes from /N 3, as the profile stream itself is empty.
  EXPECT_EQ(resources->FindColorSpace("CS1")->GetComponentCount(), 3);
  EXPECT_EQ(resources->FindColorSpace("Nope"), nullptr);
  ASSERT_NE(resources->FindXObject("Im"), nullptr);
  EXPECT_EQ(resources->FindXObject("Im")->Kind(), TkvXObjectKind::xkImage);
  EXPECT_EQ(resources->FindXObject("PS")->Kind(), TkvXObjectKind::xkPostScript);
  EXPECT_EQ(resources->FindXObject("Missing"), nullptr);
  ASSERT_NE(resources->FindExtGState("G"), nullptr);
  EXPECT_DOUBLE_EQ(resources->FindExtGState("G")->GetStrokeAlpha(), 0.3);
  EXPECT_EQ(resources->FindPattern("P"), nullptr);
  // Only the prefix of a generated name is fixed here; the rest is left open.
  EXPECT_EQ(
      TkvPDResource::NewResourceName(TkvPDResource::TkvResourceKind::rkFont).rfind("PPFnt", 0), 0u);
}

// Lookups are compared by pointer, so equality means that one object is shared and not merely that
// two objects look alike.
TEST(ResourceTest, AnObjectNamedManyTimesIsBuiltOnce) {
  // One font, colour space and form under several names, and the font and colour space
  // again in the form's own resources: each is built once, however often it is named.
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Resources << /Font << /F1 5 0 R /F2 5 0 R /T1 8 0 R >> "
      "/ColorSpace << /C1 7 0 R /C2 7 0 R >> /XObject << /A 6 0 R /B 6 0 R >> >>");
  pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
      .Stream(6,
              "/Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /G 5 0 R /T 8 0 R >> "
              "/ColorSpace << /C 7 0 R >> >>",
              "")
      .Object(7, "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]")
      .Object(8,
              "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
              "/CharProcs << >> /Encoding << >> /FirstChar 0 /LastChar 0 /Widths [0] >>");
  Opened opened(pdf.Build());
  TkvPDPageRenderer renderer(opened.Document);
  TkvPDResource* page = renderer.Resources(*opened.Document.Page(1));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->FindFont("F1"), nullptr);
  EXPECT_EQ(page->FindFont("F1"), page->FindFont("F2"));
  // F1 and F2 are one font and T1 is the other: three names, two fonts.
  EXPECT_EQ(page->GetFontCount(), 2) << "the list holds each font once";
  ASSERT_NE(page->FindColorSpace("C1"), nullptr);
  EXPECT_EQ(page->FindColorSpace("C1"), page->FindColorSpace("C2"));
  ASSERT_NE(page->FindXObject("A"), nullptr);
  EXPECT_EQ(page->FindXObject("A"), page->FindXObject("B"));

  // The kind has to be known before the static_cast below, which checks nothing itself.
  ASSERT_EQ(page->FindXObject("A")->Kind(), TkvXObjectKind::xkForm);
  TkvPDResource* form = static_cast<TkvPDForm*>(page->FindXObject("A"))->GetResources();
  // The form has a /Resources dictionary of its own, so it gets a separate resource object. The
  // equalities that follow therefore show sharing between two resource objects, not two lookups in
  // one.
  ASSERT_NE(form, page);
  EXPECT_EQ(form->FindFont("G"), page->FindFont("F1"));
  EXPECT_EQ(form->FindColorSpace("C"), page->FindColorSpace("C1"));
  // A Type 3 font's glyphs draw with the resources it is used from: not shared.
  ASSERT_NE(form->FindFont("T"), nullptr);
  EXPECT_NE(form->FindFont("T"), page->FindFont("T1"));
}

// Form A names its own /Im, the 2x2 image, which wins over the page's 1x1 image of the same name.
// Form B has no /Resources, so both /F1 and /Im come from the page.
TEST(ResourceTest, FormsFindTheirOwnNamesAndFallBackToThePage) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << /A 5 0 R /B 6 0 R "
      "/Im 7 0 R /PS 9 0 R >> /Font << /F1 10 0 R >> >>");
  pdf.Stream(4, "", "/A Do /B Do /PS Do")
      .Stream(5, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Im 8 0 R >> >>",
              "/Im Do")
      .Stream(6, "/Subtype /Form /BBox [0 0 10 10]", "BT /F1 10 Tf (A) Tj ET /Im Do")
      .Stream(7, "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
              "a")
      .Stream(8, "/Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
              "abcd")
      .Stream(9, "/Subtype /PS", "")
      .Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  Opened opened(pdf.Build());
  // /PS Do leaves no entry. The A advances by 667 / 1000 * 10 = 6.67.
  EXPECT_EQ(opened.Render(), "Form A;Image 2x2;Form B;Char 65 0 0 +6.67;Image 1x1;");
}

// Covers a form that names itself and a pair, A and B, that name each other.
TEST(ResourceTest, FormsThatDrawThemselvesEnd) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << /Self 5 0 R /A 6 0 R >> "
      ">>");
  pdf.Stream(4, "", "/Self Do /A Do 0 0 m 1 1 l S")
      .Stream(5, "/Subtype /Form /BBox [0 0 10 10]", "/Self Do /Self Do")
      .Stream(6, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /B 7 0 R >> >>",
              "/B Do")
      .Stream(7, "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /A 6 0 R >> >>",
              "/A Do 0 0 m 2 2 l S");
  Opened opened(pdf.Build());
  // The device logs a name before running the form, so calls that are cut short still appear. Self
  // is logged once from the page and twice from its own content, which is not entered again. A
  // runs B, B names A without effect, and B then goes on to its stroke to 2,2 before the page
  // draws its own to 1,1.
  EXPECT_EQ(
      opened.Render(),
      "Form Self;Form Self;Form Self;Form A;Form B;Form A;Stroke [0,0 2,2 ];Stroke [0,0 1,1 ];")
      << "a form already being drawn is not drawn again inside itself; the page goes on";
}

TEST(ResourceTest, WidgetAppearances) {
  // Annotation is pasted into the annotation dictionary; Expected is the filtered log of rendering
  // it.
  struct Case {
    const char* Annotation;
    const char* Expected;
  };
  // /Yes selects object 6, the 1 x 1 square. /Maybe is not among the /N entries, so /Off, the 2 x
  // 2 square, is used. Flag value 2 marks the annotation hidden, and the link draws nothing
  // although it has the same appearances. "Form ;" has an empty name because an appearance is not
  // reached through a resource name.
  for (Case c : {Case{"/Subtype /Widget /AS /Yes", "Form ;Fill [0,0 1,0 1,1 0,1 0,0 closed];"},
                 Case{"/Subtype /Widget /AS /Maybe", "Form ;Fill [0,0 2,0 2,2 0,2 0,0 closed];"},
                 Case{"/Subtype /Widget /AS /Yes /F 2", ""}, Case{"/Subtype /Link /AS /Yes", ""}}) {
    PdfBuilder pdf = OnePageDocument(std::string("/MediaBox [0 0 100 100] /Annots [5 0 R]"));
    pdf.Object(5, std::string("<< /Type /Annot ") + c.Annotation +
                      " /Rect [0 0 10 10] /AP << /N << /Yes 6 0 R /Off 7 0 R >> >> >>")
        .Stream(6, "/BBox [0 0 10 10]", "0 0 1 1 re f")
        .Stream(7, "/BBox [0 0 10 10]", "0 0 2 2 re f");
    Opened opened(pdf.Build());
    EXPECT_EQ(opened.Render(), c.Expected) << c.Annotation;
    // The same opened document is rendered again without annotations; the page has no content of
    // its own, so nothing remains.
    EXPECT_EQ(opened.Render(false), "") << "annotations only when asked";
  }
}
