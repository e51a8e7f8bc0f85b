// Pages, inherited attributes, document information and viewer preferences.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDCatalog.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "document/PDPageBox.h"
#include "document/PDViewerPref.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDReal.h"
#include "streams/MemoryDataStream.h"

namespace {

struct OpenedDocument {
  explicit OpenedDocument(const std::string& bytes) : Data(std::string_view(bytes)) {
    Document.Open(&Data);
  }
  TkvMemoryDataStream Data;
  TkvPDDocument Document;
};

// A catalog 1 and root 2 with the given kids and count, pages following.
PdfBuilder Tree(const std::string& rootEntries) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages " + rootEntries + " >>");
  return pdf;
}

}  // namespace

TEST(PageTreeTest, CountComesFromTheRootNotFromTheWalk) {
  PdfBuilder pdf = Tree("/Kids [3 0 R 4 0 R] /Count 3");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>").Object(4, "<< /Type /Page /Parent 2 0 R >>");
  OpenedDocument opened(pdf.Build());
  TkvPDDocument& doc = opened.Document;
  EXPECT_EQ(doc.PageCount(), 3);
  ASSERT_NE(doc.Page(2), nullptr);
  EXPECT_EQ(doc.Page(2)->Dict()->ObjNum(), 4);
  EXPECT_EQ(doc.Page(2)->PageNumber(), 2);
  EXPECT_EQ(doc.Page(3), nullptr);
  EXPECT_EQ(doc.Page(4), nullptr);
  EXPECT_EQ(doc.Page(0), nullptr);

  PdfBuilder fewer = Tree("/Kids [3 0 R 4 0 R] /Count 1");
  fewer.Object(3, "<< /Type /Page >>").Object(4, "<< /Type /Page >>");
  OpenedDocument short_(fewer.Build());
  EXPECT_EQ(short_.Document.PageCount(), 1);
  EXPECT_NE(short_.Document.Page(1), nullptr);
  EXPECT_EQ(short_.Document.Page(2), nullptr);
}

// A page tree that is lost or broken before its first page: the pages are the objects
// typed /Page, in the order they stand in the file (not by number), each inheriting
// through its /Parent. A tree that says it is empty is believed. The files have no table,
// as damaged files often have none.
TEST(PageTreeTest, PagesOfALostTreeAreGathered) {
  const std::string pages =
      "5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 100] >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] >> endobj\n";
  struct Case {
    const char* Name;
    std::string Tree;  // the catalog's /Pages and the node 2 all pages name as parent
    int32_t Pages;
  };
  for (const Case& c : {
           Case{"tree lost",
                "1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\n"
                "2 0 obj << /Type /Pages /Rotate 90 >> endobj\n",
                2},
           Case{"kids not an array",
                "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                "2 0 obj << /Type /Pages /Kids 7 /Count 2 /Rotate 90 >> endobj\n",
                2},
           Case{"tree says empty",
                "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n",
                0},
       }) {
    OpenedDocument opened("%PDF-1.4\n" + pages + c.Tree + "trailer << /Root 1 0 R >>\n%%EOF\n");
    TkvPDDocument& document = opened.Document;
    EXPECT_EQ(document.PageCount(), c.Pages) << c.Name;
    EXPECT_EQ(document.PagesFound(), c.Pages) << c.Name;
    if (c.Pages == 0) {
      EXPECT_EQ(document.Page(1), nullptr) << c.Name;
      continue;
    }
    ASSERT_NE(document.Page(2), nullptr) << c.Name;
    EXPECT_EQ(document.Page(1)->Dict()->ObjNum(), 5) << c.Name << ": first in the file";
    EXPECT_EQ(document.Page(1)->Width(), 500) << c.Name;
    EXPECT_EQ(document.Page(2)->Width(), 300) << c.Name;
    EXPECT_EQ(document.Page(2)->PageNumber(), 2) << c.Name;
    EXPECT_EQ(document.Page(2)->Rotate(), 90) << c.Name << ": inherited through /Parent";
  }
}

TEST(PageTreeTest, LoopsAndRepeatsAreListedOnce) {
  PdfBuilder pdf = Tree("/Kids [5 0 R 5 0 R 2 0 R] /Count 9");
  pdf.Object(5, "<< /Type /Pages /Kids [3 0 R 5 0 R 4 0 R] >>")
      .Object(3, "<< /Type /Page >>")
      .Object(4, "<< /Type /Page >>");
  OpenedDocument opened(pdf.Build());
  EXPECT_EQ(opened.Document.Catalog()->PageTree()->PagesFound(), 2);
  EXPECT_EQ(opened.Document.Page(1)->Dict()->ObjNum(), 3);
  EXPECT_EQ(opened.Document.Page(2)->Dict()->ObjNum(), 4);
}

TEST(PageTreeTest, BrokenKidsKeepThePagesFoundBefore) {
  PdfBuilder pdf = Tree("/Kids [3 0 R 5 0 R 4 0 R] /Count 3");
  pdf.Object(3, "<< /Type /Page >>")
      .Object(5, "<< /Type /Pages /Kids 7 >>")
      .Object(4, "<< /Type /Page >>");
  OpenedDocument opened(pdf.Build());
  EXPECT_EQ(opened.Document.Catalog()->PageTree()->PagesFound(), 1);
}

TEST(PageTreeTest, KidsWithoutTypeAreTakenByTheirShape) {
  PdfBuilder pdf = Tree("/Kids [5 0 R 4 0 R] /Count 2");
  pdf.Object(5, "<< /Kids [3 0 R] >>").Object(3, "<< /MediaBox [0 0 1 1] >>").Object(4, "<< >>");
  OpenedDocument opened(pdf.Build());
  EXPECT_EQ(opened.Document.Catalog()->PageTree()->PagesFound(), 2);
}

TEST(PageTreeTest, DeepTreesAreCut) {
  PdfBuilder pdf = Tree("/Kids [10 0 R] /Count 1");
  const int depth = 2000;
  for (int i = 0; i < depth; ++i) {
    pdf.Object(10 + i, "<< /Type /Pages /Kids [" + std::to_string(11 + i) + " 0 R] >>");
  }
  pdf.Object(10 + depth, "<< /Type /Page >>");
  OpenedDocument opened(pdf.Build());
  // The walk stops at the bound; the page beyond is then found as a tree lost is.
  EXPECT_EQ(opened.Document.Catalog()->PageTree()->PagesFound(), 1);
}

TEST(PageTest, BoxesAndRotationAreInherited) {
  PdfBuilder pdf = Tree("/Kids [5 0 R] /Count 1 /MediaBox [0 0 612 792] /Rotate 90");
  pdf.Object(5, "<< /Type /Pages /Kids [3 0 R] /CropBox [10 20 300.5 400] >>")
      .Object(3, "<< /Type /Page >>");
  OpenedDocument opened(pdf.Build());
  TkvPDPage* page = opened.Document.Page(1);
  ASSERT_NE(page, nullptr);
  const TkvPDRect* media = page->MediaBox();
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->Right(), 612);
  EXPECT_EQ(media->Top(), 792);
  EXPECT_TRUE(page->MediaBoxInherited());
  EXPECT_EQ(page->Rotate(), 90);
  EXPECT_DOUBLE_EQ(page->Width(), 290.5) << "from the crop box";
  EXPECT_DOUBLE_EQ(page->Height(), 380);
}

TEST(PageTest, OwnEntriesAndTheirFaults) {
  struct Case {
    std::string Entries;
    double Width, Height;
    int Rotate;
  };
  for (const Case& c :
       {Case{"/MediaBox [0 0 200 100]", 200, 100, 0},
        Case{"/MediaBox [200 100 0 0] /Rotate 270", 200, 100, 270},
        Case{"/MediaBox [0 0 200 100] /CropBox [50 50 0 0]", -50, -50, 0},
        Case{"/MediaBox [0 0 200 100] /Rotate 45", 200, 100, 45}, Case{"", 0, 0, 0}}) {
    OpenedDocument opened(OnePageDocument(c.Entries).Build());
    TkvPDPage* page = opened.Document.Page(1);
    ASSERT_NE(page, nullptr) << c.Entries;
    EXPECT_DOUBLE_EQ(page->Width(), c.Width) << c.Entries;
    EXPECT_DOUBLE_EQ(page->Height(), c.Height) << c.Entries;
    EXPECT_EQ(page->Rotate(), c.Rotate) << c.Entries;
  }
  for (const char* entries : {"/MediaBox 5", "/CropBox (x)", "/Rotate 90.0"}) {
    OpenedDocument opened(OnePageDocument(entries).Build());
    TkvPDPage* page = opened.Document.Page(1);
    EXPECT_THROW(
        {
          page->MediaBox();
          page->CropBox();
          page->Rotate();
        },
        ExBadPage)
        << entries;
  }
}

// The box a page is drawn in, however its boxes are written: readers order the corners,
// clip the crop box to the media box, and show a page without a usable media box as US
// Letter.
TEST(PageTest, ShownBoxOfOddBoxes) {
  struct Case {
    const char* Name;
    std::string Entries;
    TkvPDPageBox Shown;
  };
  const TkvPDPageBox letter{0, 0, 612, 792}, media{0, 0, 400, 500};
  for (const Case& c : {
           Case{"media box only", "/MediaBox [0 0 400 500]", media},
           Case{"moved media box", "/MediaBox [100 100 500 600]", {100, 100, 500, 600}},
           Case{"corners swapped", "/MediaBox [400 500 0 0]", media},
           Case{"no box", "", letter},
           Case{"empty media box", "/MediaBox [0 0 0 0]", letter},
           Case{"flat media box", "/MediaBox [0 0 400 0.5]", letter},
           Case{"three numbers", "/MediaBox [0 0 400]", letter},
           Case{"crop box inside",
                "/MediaBox [0 0 400 500] /CropBox [10 20 300 400]",
                {10, 20, 300, 400}},
           Case{"crop box swapped",
                "/MediaBox [0 0 400 500] /CropBox [300 400 10 20]",
                {10, 20, 300, 400}},
           Case{"crop box larger", "/MediaBox [0 0 400 500] /CropBox [-100 -100 600 700]", media},
           Case{"crop box across",
                "/MediaBox [0 0 400 500] /CropBox [50 50 1000 1000]",
                {50, 50, 400, 500}},
           Case{"crop box outside", "/MediaBox [0 0 400 500] /CropBox [1000 1000 1200 1200]",
                media},
           Case{"empty crop box", "/MediaBox [0 0 400 500] /CropBox [0 0 0 0]", media},
           Case{"crop box without media box", "/CropBox [0 0 1000 300]", {0, 0, 612, 300}},
       }) {
    OpenedDocument opened(OnePageDocument(c.Entries).Build());
    TkvPDPage* page = opened.Document.Page(1);
    ASSERT_NE(page, nullptr) << c.Name;
    const TkvPDPageBox shown = page->ShownBox();
    EXPECT_EQ(shown.Left, c.Shown.Left) << c.Name;
    EXPECT_EQ(shown.Bottom, c.Shown.Bottom) << c.Name;
    EXPECT_EQ(shown.Right, c.Shown.Right) << c.Name;
    EXPECT_EQ(shown.Top, c.Shown.Top) << c.Name;
  }
}

TEST(PageTest, ShownBoxOfInheritedBoxes) {
  PdfBuilder pdf = Tree("/Kids [5 0 R] /Count 1 /MediaBox [612 792 0 0]");
  pdf.Object(5, "<< /Type /Pages /Kids [3 0 R] /CropBox [0 0 300]>>")
      .Object(3, "<< /Type /Page >>");
  OpenedDocument opened(pdf.Build());
  TkvPDPage* page = opened.Document.Page(1);
  ASSERT_NE(page, nullptr);
  const TkvPDPageBox shown = page->ShownBox();
  EXPECT_EQ(shown.Right, 612) << "the inherited media box, ordered; the short crop box unused";
  EXPECT_EQ(shown.Top, 792);
}

TEST(RectTest, SettersWriteThroughToTheArray) {
  TkvPDArray array(nullptr);
  array.Add(std::make_unique<TkvPDInteger>(0));
  array.Add(std::make_unique<TkvPDReal>(0.5L));
  array.Add(std::make_unique<TkvPDInteger>(10));
  array.Add(std::make_unique<TkvPDInteger>(20));
  TkvPDRect rect(&array);
  EXPECT_FALSE(rect.Assigned());
  EXPECT_DOUBLE_EQ(rect.Bottom(), 0.5);
  rect.SetLeft(2.5);
  rect.SetBottom(1.25);
  EXPECT_TRUE(rect.Assigned());
  EXPECT_EQ(static_cast<TkvPDInteger*>(array.GetNF(0))->Value(), 2) << "halves go to even";
  EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<TkvPDReal*>(array.GetNF(1))->Value()), 1.25);

  TkvPDRect empty;
  EXPECT_EQ(empty.Left(), -1);
  EXPECT_FALSE(empty.Assigned());
  TkvPDRect values(1, 2, 3, 4);
  EXPECT_TRUE(values.Assigned());
  empty.Assign(values);
  EXPECT_EQ(empty.Top(), 4);
}

TEST(DocInfoTest, TextsDatesAndTheProducer) {
  std::string utf16Subject("\xFE\xFF\x00H\x00i", 6);
  std::string infoDict = "<< /Title (Report) /Author <FEFF00C900E9> /Subject (" + utf16Subject +
                         ") /CreationDate (D:20121112103005+01'00') /Producer (Them) >>";
  OpenedDocument opened(OnePageDocument().Object(9, infoDict).Build("/Root 1 0 R /Info 9 0 R"));
  TkvPDDocInfo& info = *opened.Document.DocInfo();
  EXPECT_EQ(info.Title(), "Report");
  EXPECT_EQ(info.Author(), "\xC9\xE9");
  EXPECT_EQ(info.Subject(), "Hi");
  EXPECT_EQ(info.Keywords(), "");
  EXPECT_EQ(info.CreationDate(), "12/11/2012/ 10:30:5");
  EXPECT_EQ(info.Producer(), "Orvex PDF READER v 1.0     ");
  info.SetTitle("New");
  EXPECT_EQ(info.Title(), "Report") << "setters do not refresh the cached text";
  info.SetKeywords("k");
  EXPECT_EQ(info.Keywords(), "k");
}

TEST(DocInfoTest, DocumentWithoutInfoGainsOne) {
  OpenedDocument opened(OnePageDocument().Build());
  EXPECT_EQ(opened.Document.DocInfo()->Producer(), "Orvex PDF READER v 1.0     ");
  EXPECT_EQ(opened.Document.DocInfo()->Title(), "");
}

TEST(DocInfoTest, DateFormats) {
  struct Case {
    const char* Text;
    const char* Formatted;
  };
  for (Case c : {Case{"D:20121112103005+01'00'", "12/11/2012/ 10:30:5"},
                 Case{"D:2012", "1/1/0/ 12:0:0"}, Case{"D:20121112000000Z", "12/11/2012/ 12:0:0"},
                 Case{"D:20121112103005", "12/11/2012/ 10:30:5"},
                 Case{"D:20121399256161", "1/1/2012/ 0:0:0"}, Case{"", "1/1/0/ 12:0:0"},
                 Case{"garbage!", "1/1/0/ 12:0:0"}}) {
    EXPECT_EQ(TkvPDDocInfo::FormatDate(c.Text), c.Formatted) << c.Text;
  }
}

TEST(ViewerPrefTest, FlagsAreReadSeparately) {
  PdfBuilder pdf = Tree("/Kids [] /Count 0");
  pdf.Object(1,
             "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /FitWindow true "
             "/CenterWindow false /HideToolbar 1 >> >>");
  OpenedDocument opened(pdf.Build());
  TkvPDViewerPref& prefs = *opened.Document.Catalog()->ViewerPreferences();
  EXPECT_TRUE(prefs.FitWindow());
  EXPECT_FALSE(prefs.CenterWindow());
  EXPECT_FALSE(prefs.HideToolbar()) << "only a boolean true counts";
  EXPECT_FALSE(prefs.HideMenubar());

  OpenedDocument without(OnePageDocument().Build());
  EXPECT_FALSE(without.Document.Catalog()->ViewerPreferences()->FitWindow());
  EXPECT_NE(without.Document.Catalog()->Dict()->Lookup("ViewerPreferences"), nullptr);
}

TEST(VersionTest, HeaderDigit) {
  struct Case {
    std::string Start;
    uint8_t Version;
  };
  for (const Case& c :
       {Case{"%PDF-1.4\n", 4}, Case{"%PDF-1.7 \n", 7}, Case{"\n%PDF-1.4\n", 0},
        Case{"%PDF-1.9\n", 0}, Case{"%PDF-2.0\n", 0}, Case{"", 0}, Case{"%PDF x1.5\n", 5}}) {
    TkvMemoryDataStream data{std::string_view(c.Start + "rest of the file")};
    EXPECT_EQ(TkvPDDocument::DetectVersion(data, 0), c.Version) << c.Start;
  }
}

TEST(PageTreeTest, LinearizedFileWithoutPageTreeKeepsItsPageCount) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Linearized 1 /N 4 /L 1000 >>").Object(2, "<< /Type /Catalog /Pages 9 0 R >>");
  OpenedDocument opened(pdf.Build("/Root 2 0 R"));
  EXPECT_EQ(opened.Document.PageCount(), 4);
  EXPECT_EQ(opened.Document.Page(1), nullptr);

  PdfBuilder plain;
  plain.Object(1, "<< /Type /Catalog /Pages 9 0 R >>");
  TkvMemoryDataStream data{std::string_view(plain.Build("/Root 1 0 R"))};
  TkvPDDocument document;
  EXPECT_THROW(document.Open(&data), ExNoPageTreeObj);
}
