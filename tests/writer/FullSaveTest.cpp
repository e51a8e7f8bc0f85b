// A full save: layout, numbering in order of first reach, what is written and what is not.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "document/PDBaseDoc.h"
#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDString.h"
#include "streams/StreamExceptions.h"
#include "writer/PDWriter.h"
#include "writer/PDWriterExceptions.h"

namespace {

std::string OnePage() {
  return OnePageDocument("/MediaBox [0 0 612 792] /Contents 4 0 R")
      .Stream(4, "", "0 0 m 10 10 l S")
      .Build();
}

}  // namespace

TEST(FullSaveTest, OnePageLayoutAndNumbering) {
  OpenedPdf source(OnePage());
  std::string saved = Save(source.Document());

  EXPECT_EQ(saved.substr(0, 10), "%PDF-1.4\r\n");
  // Numbers follow first reach from the catalog (1): page tree 2, page 3, contents 4; the
  // Info dictionary the document made comes after them. Each object is written after what it
  // refers to, so the catalog comes last of its graph.
  EXPECT_LT(saved.find("\r\n4 0 obj"), saved.find("\r\n3 0 obj"));
  EXPECT_LT(saved.find("\r\n2 0 obj"), saved.find("\r\n1 0 obj"));
  EXPECT_NE(ObjectText(saved, 1).find("/Type /Catalog"), std::string::npos);
  EXPECT_NE(ObjectText(saved, 2).find("/Type /Pages"), std::string::npos);
  EXPECT_NE(ObjectText(saved, 5).find("/Producer"), std::string::npos);

  size_t xref = saved.rfind("\r\nxref\r\n") + 2;
  EXPECT_EQ(saved.substr(xref, 31), "xref\r\n0 6\r\n0000000000 65535 f\r\n");
  EXPECT_EQ(LastTrailer(saved), "<</Size 6 /Root 1 0 R /Info 5 0 R >>");
  EXPECT_TRUE(saved.ends_with("startxref\r\n" + std::to_string(xref) + "\r\n%%EOF"));

  OpenedPdf reopened(saved);
  ASSERT_EQ(reopened.Document().PageCount(), 1);
  EXPECT_EQ(reopened.Document().Page(1)->Width(), 612);
}

TEST(FullSaveTest, EveryTableEntryPointsAtItsObject) {
  std::string saved = Save(OpenedPdf(OnePage()).Document());
  std::string table = saved.substr(saved.rfind("xref\r\n0 6\r\n") + 11, 6 * 20);
  for (int number = 1; number < 6; ++number) {
    long offset = std::stol(table.substr(static_cast<size_t>(number) * 20, 10));
    EXPECT_EQ(saved.compare(static_cast<size_t>(offset), 8, std::to_string(number) + " 0 obj\r"), 0)
        << number;
  }
}

TEST(FullSaveTest, UnreachableObjectsAreLeftOut) {
  // Object 5 is a font no page uses; 6 is an old page tree left behind by an update.
  std::string file = OnePageDocument("/MediaBox [0 0 10 10]")
                         .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Unused >>")
                         .Object(6, "<< /Type /Pages /Kids [] /Count 0 >>")
                         .Build();
  std::string saved = Save(OpenedPdf(file).Document());
  EXPECT_EQ(saved.find("/Unused"), std::string::npos);
  EXPECT_EQ(saved.find("/Count 0"), std::string::npos);
  EXPECT_NE(saved.find("xref\r\n0 5\r\n"), std::string::npos);  // 3 reached + Info
}

TEST(FullSaveTest, SharedDictionaryIsWrittenOnceUnderOneNumber) {
  std::string file =
      PdfBuilder()
          .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
          .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 9 9] >>")
          .Object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 9 0 R >> >> >>")
          .Object(4, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 9 0 R >> >> >>")
          .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Shared >>")
          .Build();
  std::string saved = Save(OpenedPdf(file).Document());
  size_t first = saved.find("/BaseFont /Shared");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(saved.find("/BaseFont /Shared", first + 1), std::string::npos);
  // Reached from page 3 (number 3) first: the font is number 4, and page 4 became number 5.
  EXPECT_NE(ObjectText(saved, 4).find("/Shared"), std::string::npos);
  EXPECT_NE(ObjectText(saved, 3).find("/F1 4 0 R"), std::string::npos);
  EXPECT_NE(ObjectText(saved, 5).find("/F1 4 0 R"), std::string::npos);
}

TEST(FullSaveTest, CircularReferencesEndAtObjectsAlreadyReached) {
  // Pages point to their parent, the parent to its pages, an annotation back to its page.
  std::string file =
      OnePageDocument("/MediaBox [0 0 10 10] /Annots [4 0 R]")
          .Object(4, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 3 0 R /Next 4 0 R >>")
          .Build();
  std::string saved = Save(OpenedPdf(file).Document());
  EXPECT_NE(ObjectText(saved, 3).find("/Parent 2 0 R"), std::string::npos);
  for (const char* entry : {"/Next 4 0 R", "/P 3 0 R"}) {
    EXPECT_NE(ObjectText(saved, 4).find(entry), std::string::npos) << ObjectText(saved, 4);
  }
  EXPECT_EQ(OpenedPdf(saved).Document().PageCount(), 1);
}

TEST(FullSaveTest, LongReferenceChainsDoNotExhaustTheStack) {
  // An outline of many items, each reached only through the one before (/Next).
  constexpr int kItems = 30000;
  PdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, "<< /Type /Outlines /First 4 0 R >>");
  for (int i = 0; i < kItems; ++i) {
    std::string next = i + 1 < kItems ? " /Next " + std::to_string(5 + i) + " 0 R" : "";
    builder.Object(4 + i, "<< /Title (t) /Parent 3 0 R" + next + " >>");
  }
  std::string saved = Save(OpenedPdf(builder.Build()).Document());
  EXPECT_NE(saved.find("xref\r\n0 " + std::to_string(kItems + 5) + "\r\n"), std::string::npos);
}

TEST(FullSaveTest, ReferencesToMissingObjectsBecomeNull) {
  // 7 is not in the file and 8 cannot be read: after renumbering their numbers would name
  // other objects, so the references are written as null.
  std::string file = OnePageDocument("/MediaBox [0 0 10 10] /Extra [7 0 R 8 0 R] /Other 7 0 R")
                         .Object(8, "garbage that is no object")
                         .Build();
  std::string page = ObjectText(Save(OpenedPdf(file).Document()), 3);
  EXPECT_NE(page.find("/Extra [ null null ]"), std::string::npos) << page;
  EXPECT_NE(page.find("/Other null"), std::string::npos) << page;
}

TEST(FullSaveTest, IndirectSimpleValuesAreNumberedAndWrapped) {
  std::string file = OnePageDocument("/MediaBox 4 0 R /Rotate 5 0 R")
                         .Object(4, "[0 0 100 200]")
                         .Object(5, "90")
                         .Build();
  std::string saved = Save(OpenedPdf(file).Document());
  EXPECT_EQ(ObjectText(saved, 4), "[ 0 0 100 200 ]");
  EXPECT_EQ(ObjectText(saved, 5), "90");
  OpenedPdf reopened(saved);
  EXPECT_EQ(reopened.Document().Page(1)->Height(), 200);
  EXPECT_EQ(reopened.Document().Page(1)->Rotate(), 90);
}

TEST(FullSaveTest, KeepsTheFileIdentifierAndDropsTheRestOfTheTrailer) {
  std::string file = OnePageDocument("/MediaBox [0 0 10 10]")
                         .Build("/Root 1 0 R /ID [<0102> (ab)] /Prev 9999 /XRefStm 77");
  std::string trailer = LastTrailer(Save(OpenedPdf(file).Document()));
  EXPECT_NE(trailer.find("/ID [ <0102> (ab) ]"), std::string::npos) << trailer;
  EXPECT_EQ(trailer.find("/Prev"), std::string::npos);
  EXPECT_EQ(trailer.find("/XRefStm"), std::string::npos);
}

TEST(FullSaveTest, ChangesMadeInMemoryAreWritten) {
  OpenedPdf source(OnePage());
  auto* page = static_cast<TkvPDDictionary*>(source.Object(3));
  page->SetValue("Rotate", std::make_unique<TkvPDInteger>(180));
  page->SetValue("Odd key", std::make_unique<TkvPDName>("with space"));
  std::string saved = Save(source.Document());
  EXPECT_NE(ObjectText(saved, 3).find("/Odd#20key /with#20space"), std::string::npos);
  EXPECT_EQ(OpenedPdf(saved).Document().Page(1)->Rotate(), 180);
}

TEST(FullSaveTest, TheDocumentStaysUsableAfterASave) {
  OpenedPdf source(OnePage());
  std::string first = Save(source.Document());
  std::string second = Save(source.Document());
  EXPECT_EQ(first.size(), second.size());
  EXPECT_EQ(source.Document().PageCount(), 1);
}

TEST(FullSaveTest, AnUnreadablePageTreeIsNotSavedAway) {
  // The catalog names a page tree that cannot be read: a full copy would have no pages.
  std::string file =
      PdfBuilder().Object(1, "<< /Type /Catalog /Pages 2 0 R >>").Object(2, "damaged").Build();
  OpenedPdf source(file);
  TkvMemoryDataStream output;
  EXPECT_THROW(TkvPDWriter::Save(source.Document(), &output, TkvPDSaveOptions{}),
               ExUnreadablePageTree);
  // Appending keeps the file as it is: that still works.
  EXPECT_EQ(Save(source.Document(), true).compare(0, file.size(), file), 0);
}

// A catalog that lost its page tree gets one again in the copy: the root the pages still
// hang from, or a new node over pages that hang from none. Pages hanging from different
// roots are refused as an unreadable tree is.
TEST(FullSaveTest, ALostPageTreeIsMadeAgain) {
  struct Case {
    const char* Name;
    std::string Catalog, Page3, Page4, Node5, Node6;
    bool Saved;
  };
  const std::string tree =
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 400 100] >>";
  for (const Case& c : {
           Case{"root lost", "/Pages 9 0 R", "/MediaBox [0 0 300 100] /Parent 9 0 R",
                "/MediaBox [0 0 400 100] /Parent 9 0 R", "<< >>", "<< >>", true},
           Case{"no /Pages key", "/Pagez 5 0 R", "/MediaBox [0 0 300 100] /Parent 5 0 R",
                "/Parent 5 0 R", tree, "<< >>", true},
           Case{"two roots", "", "/MediaBox [0 0 300 100] /Parent 5 0 R",
                "/MediaBox [0 0 400 100] /Parent 6 0 R",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", false},
       }) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog " + c.Catalog + " >>")
        .Object(3, "<< /Type /Page " + c.Page3 + " >>")
        .Object(4, "<< /Type /Page " + c.Page4 + " >>")
        .Object(5, c.Node5)
        .Object(6, c.Node6);
    OpenedPdf source(pdf.Build());
    ASSERT_EQ(source.Document().PagesFound(), 2) << c.Name;
    if (!c.Saved) {
      TkvMemoryDataStream output;
      EXPECT_THROW(TkvPDWriter::Save(source.Document(), &output, TkvPDSaveOptions{}),
                   ExUnreadablePageTree)
          << c.Name;
      continue;
    }
    OpenedPdf copy(Save(source.Document()));
    TkvPDDocument& saved = copy.Document();
    ASSERT_EQ(saved.PagesFound(), 2) << c.Name;
    EXPECT_FALSE(saved.Catalog()->PageTree()->PagesGathered()) << c.Name << ": a tree again";
    EXPECT_EQ(saved.Page(1)->Width(), 300) << c.Name;
    EXPECT_EQ(saved.Page(2)->Width(), 400) << c.Name << ": its own box or the inherited one";
  }
}

TEST(FullSaveTest, NoOutputStreamRaises) {
  OpenedPdf source(OnePage());
  EXPECT_THROW(TkvPDWriter::Save(source.Document(), nullptr, TkvPDSaveOptions{}), ExInvalidStream);
}

TEST(FullSaveTest, ADocumentNeverOpenedWritesNothing) {
  TkvPDDocument document;
  TkvMemoryDataStream output;
  TkvPDWriter::Save(document, &output, TkvPDSaveOptions{});
  EXPECT_EQ(output.Size(), 0);
}
