// Stamping through the document component: text variables per page, the pages a range
// names, resources kept apart from other pages, errors that leave the document as it was,
// and stamped copies saved in full, incrementally and encrypted.
#include <gtest/gtest.h>

#include <algorithm>

#include "PdfBuilder.h"
#include "StampFixture.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "kvCstPDFDoc.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "stamp/ImageWatermarkTemplate.h"
#include "stamp/JpegImage.h"
#include "stamp/RectangleWatermarkTemplate.h"
#include "stamp/StampExceptions.h"
#include "stamp/TextWatermarkTemplate.h"
#include "streams/MemoryDataStream.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::unique_ptr<TkvTextWatermarkTemplate> PageOfTotal() {
  auto stamp = std::make_unique<TkvTextWatermarkTemplate>();
  stamp->Text = u"Page <%PageNo%> of <%TotPage%>";
  stamp->X = 72;
  stamp->Y = 36;
  return stamp;
}

bool Load(TkvCustomPDFDocument& document, const std::string& pdf) {
  TkvMemoryDataStream data{std::string_view(pdf)};
  return document.LoadFromStream(data);
}

// The /BaseFont of every font in page pageNo's resources, by resource name.
std::map<std::string, std::string> PageFonts(const std::string& pdf, int pageNo) {
  TkvCustomPDFDocument document;
  Load(document, pdf);
  std::map<std::string, std::string> fonts;
  TkvPDDictionary* resources = document.Document()->Page(pageNo)->Resources();
  auto* dict = resources ? static_cast<TkvPDDictionary*>(resources->Lookup("Font")) : nullptr;
  for (int i = 0; dict && i < dict->Count(); ++i) {
    auto* font = static_cast<TkvPDDictionary*>(dict->ValueAt(i));
    fonts[dict->KeyAt(i)] = font->LookupName("BaseFont");
  }
  return fonts;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(ComponentStampTest, TextVariablesAreReplacedOnEachPageOfTheRange) {
  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, StampFixture::Pages(5)));
  auto stamp = PageOfTotal();
  document.Stamp({stamp.get()}, "2-3,5");
  std::string saved = StampFixture::Saved(document);
  for (int page = 1; page <= 5; ++page) {
    std::vector<std::string> lines = StampFixture::Lines(saved, page);
    std::string expected = "Page " + std::to_string(page) + " of 5";
    EXPECT_EQ(Contains(lines, expected), page != 1 && page != 4) << "page " << page;
    EXPECT_TRUE(Contains(lines, "Body " + std::to_string(page))) << "the page's own text stays";
  }
}

TEST(ComponentStampTest, AnEmptyRangeStampsEveryPageAndARepeatedPageOnce) {
  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, StampFixture::Pages(3)));
  auto stamp = PageOfTotal();
  document.Stamp({stamp.get()}, "");
  std::string saved = StampFixture::Saved(document);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(Contains(StampFixture::Lines(saved, page), "Page " + std::to_string(page)));
  }
  TkvCustomPDFDocument again;
  ASSERT_TRUE(Load(again, StampFixture::Pages(3)));
  again.Stamp({stamp.get()}, "2,2,2");
  std::vector<std::string> lines = StampFixture::Lines(StampFixture::Saved(again), 2);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("Page 2 of 3") != std::string::npos;
                          }),
            1);
}

TEST(ComponentStampTest, PositionsAreInTheMeasurementUnitFromTheTopLeftCorner) {
  struct Case {
    TkvMeasurementUnit Unit;
    double X, Y, PointsPerUnit;
  };
  for (Case c : {Case{TkvMeasurementUnit::muPoints, 100, 200, 1.0},
                 Case{TkvMeasurementUnit::muMM, 30, 50, 72 / 25.4},
                 Case{TkvMeasurementUnit::muInches, 2, 3, 72.0}}) {
    TkvCustomPDFDocument document;
    ASSERT_TRUE(Load(document, StampFixture::Pages(1)));
    document.MeasurementUnit = c.Unit;
    TkvTextWatermarkTemplate stamp;
    stamp.Text = u"Marker";
    stamp.X = c.X;
    stamp.Y = c.Y;
    stamp.FontSize = 20;
    document.Stamp({&stamp});
    TkvCustomPDFDocument saved;
    ASSERT_TRUE(Load(saved, StampFixture::Saved(document)));
    bool found = false;
    for (const TkvLine& line : saved.PageLines(1)) {
      if (line.Text().find(u"Marker") == std::u16string::npos) continue;
      found = true;
      // The glyph's box starts after its left side bearing.
      EXPECT_NEAR(line.Boxes().front().Left, c.X * c.PointsPerUnit + 1, 1.0);
      // The glyphs' top lies a little below the top of the text's line.
      EXPECT_NEAR(line.Boxes().front().Top, c.Y * c.PointsPerUnit + 2, 3.0);
    }
    EXPECT_TRUE(found);
  }
}

TEST(ComponentStampTest, SharedResourcesAndTakenNamesAreLeftAlone) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>")
      .Object(3, "<< /Font << /OxF1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>")
      .Object(4,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources 3 0 R"
              " /Contents 5 0 R >>")
      .Stream(5, "", "BT /OxF1 12 Tf 10 100 Td (Own text) Tj ET")
      .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources 3 0 R >>");
  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, pdf.Build()));
  auto stamp = PageOfTotal();
  stamp->X = 10;
  stamp->Y = 10;
  document.Stamp({stamp.get()}, "1");
  std::string saved = StampFixture::Saved(document);
  std::map<std::string, std::string> first = PageFonts(saved, 1);
  EXPECT_EQ(first["OxF1"], "Courier");
  EXPECT_EQ(first["OxF2"], "Helvetica") << "the stamp's font takes a name the page does not use";
  EXPECT_EQ(PageFonts(saved, 2), (std::map<std::string, std::string>{{"OxF1", "Courier"}}))
      << "the resources page 2 shares with page 1 are not changed";
  std::vector<std::string> lines = StampFixture::Lines(saved, 1);
  EXPECT_TRUE(Contains(lines, "Own text"));
  EXPECT_TRUE(Contains(lines, "Page 1 of 2"));
}

TEST(ComponentStampTest, BadRangesAndUnknownFontsLeaveTheDocumentAsItWas) {
  TkvCustomPDFDocument untouched;
  ASSERT_TRUE(Load(untouched, StampFixture::Pages(5)));
  std::string expected = StampFixture::Saved(untouched);

  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, StampFixture::Pages(5)));
  auto good = PageOfTotal();
  struct Case {
    const char* Range;
    const char* Message;
  };
  for (Case c : {Case{"4-2", "Invalid page range (4-2)"}, Case{"7", "Invalid page number (7)"},
                 Case{"1-9", "Invalid page range (1-9)"}, Case{"x", "Invalid page range (x)"}}) {
    try {
      document.Stamp({good.get()}, c.Range);
      ADD_FAILURE() << c.Range << " accepted";
    } catch (const EInvalidPageError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
  // The second template fails on the first page: the first must not have been applied.
  TkvTextWatermarkTemplate unknown;
  unknown.Text = u"x";
  unknown.FontName = "No Such Face";
  EXPECT_THROW(document.Stamp({good.get(), &unknown}, ""), ExStampError);
  TkvImageWatermarkTemplate empty;
  EXPECT_THROW(document.Stamp({good.get(), &empty}, "5"), ExStampError);
  // Looking the pages up may reorder their dictionaries' keys; what they hold stays.
  std::string saved = StampFixture::Saved(document);
  EXPECT_EQ(Occurrences(saved, " obj\r\n"), Occurrences(expected, " obj\r\n"));
  EXPECT_EQ(saved.find("/Ox"), std::string::npos) << "no stamp resource was added";
  EXPECT_EQ(saved.size(), expected.size());
  for (int page = 1; page <= 5; ++page) {
    EXPECT_EQ(StampFixture::Lines(saved, page), StampFixture::Lines(expected, page));
  }
}

TEST(ComponentStampTest, AnImageStampedOnManyPagesIsStoredOnce) {
  std::vector<uint8_t> pixels(8 * 8 * 3, 200);
  TkvImageWatermarkTemplate stamp;
  stamp.Image = TkvJpegImage::FromPixels(8, 8, 3, pixels.data());
  stamp.X = 10;
  stamp.Y = 10;
  stamp.Width = 50;
  stamp.Height = 50;
  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, StampFixture::Pages(4)));
  document.Stamp({&stamp}, "1-3");
  std::string saved = StampFixture::Saved(document);
  EXPECT_EQ(Occurrences(saved, "/Subtype /Image"), 1u);
  EXPECT_EQ(Occurrences(saved, stamp.Image->Data()), 1u) << "the JPEG data as they were";
  TkvCustomPDFDocument reopened;
  ASSERT_TRUE(Load(reopened, saved));
  for (int page = 1; page <= 4; ++page) {
    TkvPDDictionary* resources = reopened.Document()->Page(page)->Resources();
    EXPECT_EQ(resources->Lookup("XObject") != nullptr, page != 4) << "page " << page;
  }
}

TEST(ComponentStampTest, StampedCopiesSaveEncryptedAndIncrementally) {
  auto stamp = PageOfTotal();
  TkvCustomPDFDocument document;
  ASSERT_TRUE(Load(document, StampFixture::Pages(2)));
  document.Encryption().Enabled = true;
  document.Encryption().UserPassword = "user";
  document.Encryption().OwnerPassword = "owner";
  document.Stamp({stamp.get()}, "2");
  std::string encrypted = StampFixture::Saved(document);
  EXPECT_NE(encrypted.find("/Encrypt"), std::string::npos);
  EXPECT_TRUE(Contains(StampFixture::Lines(encrypted, 2, "user"), "Page 2 of 2"));

  // Stamping the encrypted copy again: the new content is encrypted with the file's key.
  TkvCustomPDFDocument second;
  TkvDocumentSource source;
  source.Bytes = std::make_shared<const std::vector<uint8_t>>(encrypted.begin(), encrypted.end());
  source.Password = "owner";
  ASSERT_TRUE(second.LoadFromSource(source));
  TkvTextWatermarkTemplate more;
  more.Text = u"Second stamp";
  more.Y = 700;
  second.Stamp({&more}, "2");
  std::string twice = StampFixture::Saved(second);
  std::vector<std::string> lines = StampFixture::Lines(twice, 2, "user");
  EXPECT_TRUE(Contains(lines, "Page 2 of 2"));
  EXPECT_TRUE(Contains(lines, "Second stamp"));

  TkvCustomPDFDocument incremental;
  std::string original = StampFixture::Pages(2);
  ASSERT_TRUE(Load(incremental, original));
  incremental.Stamp({stamp.get()}, "1");
  TkvMemoryDataStream out;
  TkvPDSaveOptions options;
  options.Incremental = true;
  incremental.SaveToStream(out, options);
  std::string appended(out.Bytes().begin(), out.Bytes().end());
  EXPECT_EQ(appended.substr(0, original.size()), original);
  EXPECT_TRUE(Contains(StampFixture::Lines(appended, 1), "Page 1 of 2"));
  EXPECT_FALSE(Contains(StampFixture::Lines(appended, 2), "Page 2 of 2"));
}

TEST(ComponentStampTest, PagesOfEveryShapeKeepTheirOwnContent) {
  const std::string font =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
      " >> >> >>";
  struct Case {
    const char* What;
    std::string PageEntries;
    std::string TreeEntries;
    bool HasBody;
    // Whether the text reader takes the page (a malformed turn or box it refuses).
    bool Readable = true;
  };
  const Case cases[] = {
      {"contents array", "/Contents [5 0 R 6 0 R] /Resources " + font, "", true},
      {"contents array by reference", "/Contents 7 0 R /Resources " + font, "", true},
      {"no contents", "", "", false},
      {"inherited resources and box", "/Contents [5 0 R 6 0 R]",
       "/Resources " + font + " /MediaBox [0 0 300 300]", true},
      {"a turn that is no number", "/Contents [5 0 R 6 0 R] /Rotate (left) /Resources " + font, "",
       true, false},
      {"a media box that is no array", "/Contents [5 0 R 6 0 R] /MediaBox 5 /Resources " + font, "",
       true, false},
  };
  for (const Case& c : cases) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + c.TreeEntries + " >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R " + c.PageEntries + " >>")
        .Stream(5, "", "BT /F1 20 Tf 20 100 Td")
        .Stream(6, "", "(Body) Tj ET")
        .Object(7, "[5 0 R 6 0 R]");
    TkvCustomPDFDocument document;
    ASSERT_TRUE(Load(document, pdf.Build())) << c.What;
    auto stamp = PageOfTotal();
    stamp->Y = 10;
    EXPECT_NO_THROW(document.Stamp({stamp.get()})) << c.What;
    std::string saved = StampFixture::Saved(document);
    // The page's own streams stay, in their order, between the stamp's two.
    TkvCustomPDFDocument reopened;
    ASSERT_TRUE(Load(reopened, saved));
    auto* contents =
        static_cast<TkvPDArray*>(reopened.Document()->Page(1)->Dict()->Lookup("Contents"));
    ASSERT_TRUE(contents && contents->IsArray()) << c.What;
    EXPECT_EQ(contents->Count(), c.HasBody ? 4 : 2) << c.What;
    if (!c.Readable) continue;
    std::vector<std::string> lines = StampFixture::Lines(saved, 1);
    EXPECT_TRUE(Contains(lines, "Page 1 of 1")) << c.What;
    EXPECT_EQ(Contains(lines, "Body"), c.HasBody) << c.What;
  }
}
