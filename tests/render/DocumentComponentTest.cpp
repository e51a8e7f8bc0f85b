// The document component: loading, the password dialogue, page questions.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "RenderSupport.h"
#include "TestSupport.h"
#include "document/PDBaseExceptions.h"

namespace {

std::string TwoPages() {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /Rotate 450 >>");
  return pdf.Build();
}

}  // namespace

TEST(DocumentComponentTest, PageSizesInEveryUnit) {
  RenderedDocument rendered(TwoPages());
  TkvPDFDocument& document = rendered.Document();
  ASSERT_TRUE(document.IsLoaded());
  EXPECT_EQ(document.PageCount(), 2);
  struct Case {
    TkvMeasurementUnit Unit;
    double Width, Height;
  };
  for (Case c :
       {Case{TkvMeasurementUnit::muInches, 8.5, 11}, Case{TkvMeasurementUnit::muPoints, 612, 792},
        Case{TkvMeasurementUnit::muTwips, 12240, 15840},
        Case{TkvMeasurementUnit::muMM, 612 / 2.83464, 792 / 2.83464}}) {
    double width = 0, height = 0;
    document.GetPageSize(1, c.Unit, width, height);
    EXPECT_NEAR(width, c.Width, 1e-9);
    EXPECT_NEAR(height, c.Height, 1e-9);
    document.GetPageSize(2, c.Unit, width, height);
    EXPECT_NEAR(width, c.Height, 1e-9) << "/Rotate 450 swaps the sides";
  }
  EXPECT_EQ(document.GetPageRotation(2), 450);
  EXPECT_THROW(document.GetPageRotation(3), EInvalidPageError);
  double w, h;
  EXPECT_THROW(document.GetPageSize(0, TkvMeasurementUnit::muPoints, w, h), EInvalidPageError);
  try {
    document.GetPageSize(7, TkvMeasurementUnit::muPoints, w, h);
  } catch (const EInvalidPageError& error) {
    EXPECT_STREQ(error.what(), "Invalid page number (7)");
  }
}

// A page whose boxes are written upside down, too large or empty is sized and drawn as
// readers show it: the corners ordered, the crop box clipped to the media box, US Letter
// without a usable media box. A blue square stands at (100, 100)-(200, 200) of the page.
TEST(DocumentComponentTest, OddPageBoxesAreDrawnAsShown) {
  struct Case {
    const char* Name;
    const char* Boxes;
    int Width, Height;
    int BlueX, BlueY;  // a pixel inside the square, counted from the top left
  };
  for (const Case& c : {
           Case{"corners swapped", "/MediaBox [400 500 0 0]", 400, 500, 150, 350},
           Case{"crop box corners swapped", "/MediaBox [0 0 400 500] /CropBox [400 500 0 0]", 400,
                500, 150, 350},
           Case{"crop box past the media box", "/MediaBox [0 0 400 500] /CropBox [50 50 1000 1000]",
                350, 450, 100, 350},
           Case{"empty media box", "/MediaBox [0 0 0 0]", 612, 792, 150, 642},
           Case{"no media box", "", 612, 792, 150, 642},
       }) {
    PdfBuilder pdf = OnePageDocument(std::string(c.Boxes) + " /Contents 4 0 R");
    pdf.Stream(4, "", "0 0 1 rg 100 100 100 100 re f");
    RenderedDocument rendered(pdf.Build());
    double width = 0, height = 0;
    rendered.Document().GetPageSize(1, TkvMeasurementUnit::muPoints, width, height);
    EXPECT_EQ(width, c.Width) << c.Name;
    EXPECT_EQ(height, c.Height) << c.Name;
    for (const QImage& page : {rendered.Direct(1, 72), rendered.Recorded(1, 72)}) {
      ASSERT_EQ(page.width(), c.Width) << c.Name;
      ASSERT_EQ(page.height(), c.Height) << c.Name;
      EXPECT_EQ(Rgb(page, c.BlueX, c.BlueY), "0,0,255") << c.Name;
      EXPECT_EQ(Rgb(page, 5, 5), "255,255,255") << c.Name;
    }
  }
}

TEST(DocumentComponentTest, MissingFilesAndResets) {
  TkvPDFDocument document;
  EXPECT_THROW(document.LoadFromFile("/nonexistent/file.pdf"), EFileNotFound);
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.GetPageRotation(1), -1) << "no document model yet";
}

TEST(DocumentComponentTest, PasswordDialogueCountsTries) {
  std::string path = TestSupport::CorpusFile("libreoffice-writer-password.pdf");
  if (path.empty()) GTEST_SKIP() << "corpus absent";
  TkvPDFDocument document;
  std::vector<int> tries;
  document.OnPassword = [&](TkvCustomPDFDocument&, std::string& password, bool&, int n) {
    tries.push_back(n);
    password = n < 2 ? "wrong" : "openpassword";
  };
  EXPECT_TRUE(document.LoadFromFile(path));
  EXPECT_EQ(tries, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(document.IsEncrypted());
  EXPECT_FALSE(document.IsOwner());

  tries.clear();
  document.OnPassword = [&](TkvCustomPDFDocument&, std::string&, bool& carryOn, int n) {
    tries.push_back(n);
    carryOn = false;
  };
  EXPECT_FALSE(document.LoadFromFile(path));
  EXPECT_EQ(tries, (std::vector<int>{0})) << "a new opening starts again at 0";
  EXPECT_EQ(document.PageCount(), 0);

  TkvPDFDocument unhandled;
  EXPECT_THROW(unhandled.LoadFromFile(path), ExPasswordRequired);
}

// Pages drop their fonts between renders; rendering them again, in another order, after
// enough other pages must draw each with its own font, direct font dictionaries included.
TEST(DocumentComponentTest, PagesRenderAlikeAfterTheirFontsAreReleased) {
  const std::vector<std::string> faces = {"Helvetica",      "Courier",      "Times-Roman",
                                          "Helvetica-Bold", "Courier-Bold", "Times-Bold"};
  PdfBuilder pdf;
  std::string kids;
  for (size_t i = 0; i < faces.size(); ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(faces.size()) +
                     " /MediaBox [0 0 120 40] >>");
  for (size_t i = 0; i < faces.size(); ++i) {
    int page = static_cast<int>(3 + 2 * i);
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                         " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                         "/BaseFont /" +
                         faces[i] + " >> >> >> >>")
        .Stream(page + 1, "", "BT /F1 24 Tf 4 10 Td (Wag) Tj ET");
  }
  RenderedDocument rendered(pdf.Build());
  std::vector<QImage> first;
  for (int page = 1; page <= static_cast<int>(faces.size()); ++page) {
    first.push_back(rendered.Recorded(page, 72));
  }
  EXPECT_NE(first[0], first[1]) << "the faces differ, so a mix-up would show";
  // Orders that free a page's font objects just before another page makes its own.
  const std::vector<int> orders[] = {{6, 5, 4, 3, 2, 1}, {1, 6, 2, 5, 3, 4}, {3, 1, 5, 2, 6, 4}};
  for (const std::vector<int>& order : orders) {
    for (int page : order) {
      EXPECT_EQ(rendered.Recorded(page, 72), first[page - 1]) << faces[page - 1];
      EXPECT_EQ(rendered.Direct(page, 72), first[page - 1]) << faces[page - 1];
    }
  }
}
