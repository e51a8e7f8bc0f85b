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
