// Optional content: which groups and memberships the default configuration shows, and
// what the interpreter does with content they hide.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PdfBuilder.h"
#include "RecordingDevice.h"
#include "content/PDOptionalContent.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "objects/PDDictionary.h"
#include "streams/MemoryDataStream.h"

namespace {

// A document whose catalog carries the configuration config for the groups On (object 10)
// and Off (11), the page content content, and the properties /On, /Off, /M1 ... (objects
// 10 to 19: memberships by policy, by expression, and an expression naming itself).
class OptionalContentTest : public testing::Test {
 protected:
  void Open(const std::string& config, const std::string& content = "") {
    PdfBuilder pdf = OnePageDocument(
        "/MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
        "/Properties << /On 10 0 R /Off 11 0 R /M1 12 0 R /M2 13 0 R /M3 14 0 R /M4 15 0 R "
        "/V1 16 0 R /V2 17 0 R /V3 18 0 R /Loop 19 0 R >> >>");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R] /D << " +
                      config + " >> >> >>")
        .Stream(4, "", content)
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Object(10, "<< /Type /OCG /Name (on) >>")
        .Object(11, "<< /Type /OCG /Name (off) >>")
        .Object(12, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] >>")
        .Object(13, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AllOn >>")
        .Object(14, "<< /Type /OCMD /OCGs 11 0 R /P /AnyOff >>")
        .Object(15, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AllOff >>")
        .Object(16, "<< /Type /OCMD /VE [/Or 11 0 R [/Not 11 0 R]] /OCGs 11 0 R >>")
        .Object(17, "<< /Type /OCMD /VE [/And 10 0 R 11 0 R] >>")
        .Object(18, "<< /Type /OCMD /VE [/Not [/Or 10 0 R]] >>")
        .Object(19, "<< /Type /OCMD /VE 20 0 R >>")
        .Object(20, "[/And 20 0 R 20 0 R 20 0 R 20 0 R 20 0 R 20 0 R]");
    OpenBytes(pdf.Build());
  }

  void OpenBytes(const std::string& bytes) {
    FDocument.reset();  // it reads the data it was opened on
    FData = std::make_unique<TkvMemoryDataStream>(std::string_view(bytes));
    FDocument = std::make_unique<TkvPDDocument>();
    FDocument->Open(FData.get());
  }

  bool Visible(const std::string& name) {
    TkvPDDictionary* properties =
        static_cast<TkvPDDictionary*>(FDocument->Page(1)->Dict()->Lookup("Resources"));
    auto* entries = static_cast<TkvPDDictionary*>(properties->Lookup("Properties"));
    return TkvPDOptionalContent(FDocument.get()).IsVisible(entries->Lookup(name));
  }

  std::string Rendered(bool annotations = false) {
    RecordingDevice device;
    RenderFirstPage(*FDocument, device, annotations);
    return device.Joined();
  }

  std::unique_ptr<TkvMemoryDataStream> FData;
  std::unique_ptr<TkvPDDocument> FDocument;
};

TEST_F(OptionalContentTest, DefaultConfigurationDecidesVisibility) {
  struct Case {
    const char* Config;
    const char* Name;
    bool Visible;
  };
  const Case cases[] = {
      {"/OFF [11 0 R]", "On", true},
      {"/OFF [11 0 R]", "Off", false},
      {"/BaseState /OFF /ON [10 0 R]", "On", true},
      {"/BaseState /OFF /ON [10 0 R]", "Off", false},
      {"/BaseState /OFF", "On", false},
      {"", "Off", true},
      {"/OFF [11 0 R]", "M1", true},   // AnyOn by default
      {"/OFF [11 0 R]", "M2", false},  // AllOn
      {"/OFF [11 0 R]", "M3", true},   // AnyOff, a single group
      {"/OFF [11 0 R]", "M4", false},  // AllOff
      {"/OFF [10 0 R 11 0 R]", "M4", true},
      {"/OFF [11 0 R]", "V1", true},  // the expression wins over /OCGs
      {"/OFF [11 0 R]", "V2", false},
      {"/OFF [11 0 R]", "V3", false},
      {"/OFF [10 0 R]", "V3", true},
      {"/OFF [11 0 R]", "Loop", true},  // an expression naming itself ends
  };
  for (const Case& c : cases) {
    Open(c.Config);
    EXPECT_EQ(Visible(c.Name), c.Visible) << c.Name << " under " << c.Config;
  }
}

TEST_F(OptionalContentTest, HiddenContentKeepsStateButPaintsNothing) {
  // The hidden section paints a rectangle and text, clips, saves and moves the text on; the
  // clip, the saves and the advance reach what follows.
  Open("/OFF [11 0 R]",
       "q /OC /Off BDC 1 0 0 rg 0 0 10 10 re f 0 0 50 50 re W n BT /F1 10 Tf (AB) Tj EMC "
       "(C) Tj ET Q /OC /On BDC 0 0 5 5 re f EMC");
  std::string calls = Rendered();
  EXPECT_EQ(calls.find("Fill [0,0 10,0"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("Char 65"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Clip [0,0 50,0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Save;"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Restore;"), std::string::npos) << calls;
  // C comes after the widths of A and B (667 + 667 thousandths of 10).
  EXPECT_NE(calls.find("Char 67 13.34 0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Fill [0,0 5,0"), std::string::npos) << calls;
}

TEST_F(OptionalContentTest, SectionsNestAndEndWithTheirOwnEMC) {
  Open("/OFF [11 0 R]",
       "/OC /Off BDC /Span << /ActualText (x) >> BDC EMC 0 0 1 1 re f EMC 0 0 2 2 re f EMC EMC "
       "0 0 3 3 re f");
  std::string calls = Rendered();
  EXPECT_EQ(calls.find("Fill [0,0 1,0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Fill [0,0 2,0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Fill [0,0 3,0"), std::string::npos) << calls;
  // A section left open hides to the end of the page, and not into the next render.
  Open("/OFF [11 0 R]", "0 0 4 4 re f /OC /Off BDC 0 0 6 6 re f");
  EXPECT_EQ(Rendered(), Rendered());
  EXPECT_NE(Rendered().find("Fill [0,0 4,0"), std::string::npos);
}

TEST_F(OptionalContentTest, XObjectsAndAnnotationsMarkedOffAreNotDrawn) {
  PdfBuilder pdf = OnePageDocument(
      "/MediaBox [0 0 100 100] /Contents 4 0 R /Annots [21 0 R 22 0 R] "
      "/Resources << /XObject << /Hidden 23 0 R /Shown 24 0 R >> >>");
  pdf.Object(1,
             "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R] "
             "/D << /OFF [11 0 R] >> >> >>")
      .Stream(4, "", "/Hidden Do /Shown Do")
      .Object(10, "<< /Type /OCG /Name (on) >>")
      .Object(11, "<< /Type /OCG /Name (off) >>")
      .Object(21,
              "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /OC 11 0 R "
              "/AP << /N 25 0 R >> >>")
      .Object(22,
              "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /OC 10 0 R "
              "/AP << /N 26 0 R >> >>")
      .Stream(23, "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OC 11 0 R", "")
      .Stream(24, "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OC 10 0 R", "")
      .Stream(25, "/BBox [0 0 10 10]", "")
      .Stream(26, "/BBox [0 0 10 10]", "");
  OpenBytes(pdf.Build());
  std::string calls = Rendered(true);
  EXPECT_EQ(calls.find("Form Hidden"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Form Shown"), std::string::npos) << calls;
  // One appearance drawn: the annotation whose group is on.
  size_t first = calls.find("Form ;");
  EXPECT_NE(first, std::string::npos) << calls;
  EXPECT_EQ(calls.find("Form ;", first + 1), std::string::npos) << calls;
}

}  // namespace
