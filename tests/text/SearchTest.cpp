// The document component's search: SearchPage, SearchText and their results.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "TextTestDocument.h"

using TextTest::HelveticaWidth;
using TextTest::LoadedDocument;
using TextTest::OnePage;
using TextTest::Pages;
using TextTest::ShowAt;

namespace {

// Runs searches against small PDFs built in memory and compares the positions, lengths, page
// numbers and rectangles that come back with values worked out from the page content. A test loads
// its PDF through LoadedDocument, then queries one page through the Search helper or a run of
// pages through SearchText and its callback. Positions count characters from 1 within a line.
// Rectangles are in pixels from the top-left corner, so expected values are converted from PDF
// points, which count up from the bottom.
constexpr int kCase = TkvCustomPDFDocument::kSearchCaseSensitive;
constexpr int kWhole = TkvCustomPDFDocument::kSearchWholeWords;

// Starts from a fresh vector on each call, so no result of an earlier query can reach the next
// comparison.
std::vector<TkvSearchElement> Search(TkvCustomPDFDocument& document, const std::u16string& query,
                                     int options = 0, int page = 1) {
  std::vector<TkvSearchElement> results;
  document.SearchPage(page, query, results, options);
  return results;
}

std::vector<int> Positions(const std::vector<TkvSearchElement>& results) {
  std::vector<int> positions;
  for (const TkvSearchElement& result : results) positions.push_back(result.Position);
  return positions;
}

}  // namespace

TEST(SearchTest, MatchesOfAPage) {
  LoadedDocument loaded(OnePage(ShowAt(10, 150, "The other") + ShowAt(10, 100, "we bathe") +
                                ShowAt(10, 50, "the cat")));
  TkvCustomPDFDocument& document = loaded.Document();
  struct Case {
    const char16_t* Query;
    int Options;
    std::vector<int> Positions;  // in the lines' order, top first
  };
  // Without options "the" is found at 1 in "The other", at 6 inside "other", at 6 inside "bathe"
  // and at 1 in "the cat". Case sensitivity drops the first, whole words the two inner ones.
  for (const Case& c :
       {Case{u"the", 0, {1, 6, 6, 1}}, Case{u"the", kCase, {6, 6, 1}}, Case{u"the", kWhole, {1, 1}},
        Case{u"bathe", kWhole, {4}}, Case{u"THE CAT", 0, {1}}, Case{u"", 0, {}},
        Case{u"", kWhole, {}}, Case{u"zebra", 0, {}}}) {
    EXPECT_EQ(Positions(Search(document, c.Query, c.Options)), c.Positions);
  }
  std::vector<TkvSearchElement> results = Search(document, u"cat");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].LineText, u"the cat");
  EXPECT_EQ(results[0].PageNo, 1);
  EXPECT_EQ(results[0].Length, 3);
}

// The rectangle is in viewer page pixels (96 per inch) from the top-left corner of the page.
TEST(SearchTest, RectanglesInViewerPixels) {
  LoadedDocument loaded(OnePage(ShowAt(30, 150, "Hello World", 10)));
  std::vector<TkvSearchElement> results = Search(loaded.Document(), u"World");
  ASSERT_EQ(results.size(), 1u);
  const TkvSearchRect& rect = results[0].Rect;
  // The word starts after "Hello ", 2.556 units wide: 30 + 25.56 = 55.56 points, or about 74
  // pixels.
  double left = 30 + HelveticaWidth("Hello ") * 10;
  double right = left + HelveticaWidth("World") * 10;
  EXPECT_NEAR(rect.Left, left * 96 / 72, 2);
  EXPECT_NEAR(rect.Right, right * 96 / 72, 2);
  // The baseline, 50 points from the top ("World" has no descender).
  EXPECT_NEAR(rect.Bottom, 50 * 96 / 72, 2);
  // 7.2 points is the height of the capital W at size 10; the wider tolerance leaves room for a
  // box that is not cut exactly to the letter.
  EXPECT_NEAR(rect.Top, (50 - 7.2) * 96 / 72, 4);
}

// A page turned by /Rotate is searched as the viewer shows it: turned.
TEST(SearchTest, RectanglesOnATurnedPage) {
  // Built by hand because OnePage has no way to pass /Rotate. The turn maps a point (x, y) of the
  // page to x from the top and y from the left, so the text origin (10, 100) lands 100 points
  // right and 10 down.
  PdfBuilder pdf;
  pdf.OnePageTree(
         "/MediaBox [0 0 200 200] /Rotate 90 /Contents 4 0 R /Resources << /Font << "
         "/F1 5 0 R >> >>")
      .Stream(4, "", ShowAt(10, 100, "Hello", 10))
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  LoadedDocument loaded(pdf.Build());
  std::vector<TkvSearchElement> results = Search(loaded.Document(), u"Hello");
  ASSERT_EQ(results.size(), 1u);
  // Turned a quarter clockwise: the baseline runs down the page at x = 100, the letters rise
  // to the right, the word starts 10 points from the top.
  const TkvSearchRect& rect = results[0].Rect;
  EXPECT_NEAR(rect.Left, 100 * 96 / 72, 2);
  EXPECT_NEAR(rect.Right, (100 + 7.3) * 96 / 72, 2);
  EXPECT_NEAR(rect.Top, 10 * 96 / 72, 2);
  EXPECT_NEAR(rect.Bottom, (10 + HelveticaWidth("Hello") * 10) * 96 / 72, 2);
}

TEST(SearchTest, AMatchStartingWithABlankTakesItsRectangleFromTheCharactersAfter) {
  // "Hello" is 22.78 points wide, so the second content moves 27.78 points and leaves a gap of 5
  // with no space character in it.
  const double hello = HelveticaWidth("Hello") * 10;
  // A blank in the text, and a blank inserted between two strings.
  for (std::string content :
       {ShowAt(30, 150, "Hello World"),
        "BT /F1 10 Tf 30 50 Td (Hello) Tj " + std::to_string(hello + 5) + " 0 Td (World) Tj ET"}) {
    LoadedDocument loaded(OnePage(content));
    std::vector<TkvSearchElement> blank = Search(loaded.Document(), u" World");
    std::vector<TkvSearchElement> word = Search(loaded.Document(), u"World");
    ASSERT_EQ(blank.size(), 1u);
    ASSERT_EQ(word.size(), 1u);
    // The blank counts as the sixth character after "Hello" in both contents, even where it exists
    // only as a gap.
    EXPECT_EQ(blank[0].Position, 6);
    EXPECT_EQ(blank[0].Rect, word[0].Rect) << content;
  }
}

// Text outside the 8-bit code page is found by its own letters, in either case.
TEST(SearchTest, CyrillicTextIsFoundInEitherCase) {
  // The font maps the codes of A, B and C to three Cyrillic letters, so showing "ABC" yields a
  // Cyrillic line. Numbers 6 and 7 stay clear of objects 4 and 5, which OnePage writes itself.
  PdfBuilder objects;
  objects.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>")
      .Stream(7, "",
              "begincmap 3 beginbfchar <41> <041f> <42> <0440> <43> <0438> endbfchar endcmap");
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "ABC", 10, "/F2"), "/F2 6 0 R", objects));
  TkvCustomPDFDocument& document = loaded.Document();
  EXPECT_EQ(loaded.Lines(), std::vector<std::u16string>{u"\u041f\u0440\u0438"});
  for (const char16_t* query : {u"\u043f\u0440\u0438", u"\u041f\u0420\u0418", u"\u0440\u0438"}) {
    EXPECT_EQ(Search(document, query).size(), 1u);
    // The query that begins with the second letter has a letter directly before its match, so it
    // fails as a whole word.
    EXPECT_EQ(Search(document, query, kWhole).size(), query[0] == u'\u0440' ? 0u : 1u);
  }
  // A conversion to an 8-bit code page would typically turn these letters into question marks and
  // make this query match.
  EXPECT_TRUE(Search(document, u"?").empty());
  EXPECT_TRUE(Search(document, u"\u043f\u0440\u0438", kCase).empty());
}

TEST(SearchTest, SearchTextGoesPageByPageUntilTold) {
  LoadedDocument loaded(
      Pages({ShowAt(10, 100, "Hello"), ShowAt(10, 100, "World"), ShowAt(10, 100, "Hello")}));
  TkvCustomPDFDocument& document = loaded.Document();
  // Records page number and result count for each callback. Pages count from 1, so a stopAfter of
  // 0 never stops the search.
  auto run = [&](const std::u16string& query, int start, int stopAfter) {
    std::vector<std::pair<int, size_t>> calls;
    document.SearchText(query, 0, start,
                        [&](TkvCustomPDFDocument& sender, std::vector<TkvSearchElement>& results,
                            bool& continueSearch, int pageNo) {
                          EXPECT_EQ(&sender, &document);
                          for (const TkvSearchElement& result : results) {
                            EXPECT_EQ(result.PageNo, pageNo);
                          }
                          calls.emplace_back(pageNo, results.size());
                          if (pageNo == stopAfter) continueSearch = false;
                        });
    return calls;
  };
  using Calls = std::vector<std::pair<int, size_t>>;
  EXPECT_EQ(run(u"hello", 1, 0), (Calls{{1, 1}, {2, 0}, {3, 1}}));
  EXPECT_EQ(run(u"hello", 2, 0), (Calls{{2, 0}, {3, 1}}));
  // Clearing continueSearch on page 2 keeps page 3 from being reported, but page 2 itself still
  // is.
  EXPECT_EQ(run(u"hello", 1, 2), (Calls{{1, 1}, {2, 0}}));
  // An empty query finds nothing, yet the callback still runs for each page.
  EXPECT_EQ(run(u"", 1, 0), (Calls{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(run(u"hello", 4, 0), Calls{});
  EXPECT_NO_THROW(document.SearchText(u"hello", 0, 1, nullptr));
}

TEST(SearchTest, PagesOutOfRangeAreRefused) {
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "Hello")));
  std::vector<TkvSearchElement> results;
  for (int page : {0, 2, -1}) {
    EXPECT_THROW(loaded.Document().SearchPage(page, u"Hello", results, 0), EInvalidPageError);
    // An empty query must not skip the page check.
    EXPECT_THROW(loaded.Document().SearchPage(page, u"", results, 0), EInvalidPageError);
    EXPECT_THROW(loaded.Document().PageLines(page), EInvalidPageError);
  }
}

TEST(SearchTest, AQueryOfTenThousandCharacters) {
  LoadedDocument loaded(OnePage(ShowAt(10, 100, "Hello World")));
  // The letter occurs in the line, so a match can begin, but the query is far longer than the 11
  // characters there.
  std::u16string query(10'000, u'l');
  EXPECT_TRUE(Search(loaded.Document(), query).empty());
  EXPECT_TRUE(Search(loaded.Document(), query, kWhole | kCase).empty());
}

// The search panel searches on a thread of its own, with its own document instance.
TEST(SearchTest, InstancesOnTwoThreadsFindTheSame) {
  std::string pdf =
      Pages({ShowAt(10, 100, "Hello World"), ShowAt(10, 150, "Hello") + ShowAt(10, 50, "hello")});
  auto searchAll = [&pdf](std::vector<TkvSearchElement>& found) {
    LoadedDocument loaded(pdf);
    loaded.Document().SearchText(
        u"hello", 0, 1,
        [&found](TkvCustomPDFDocument&, std::vector<TkvSearchElement>& results, bool&, int) {
          found.insert(found.end(), results.begin(), results.end());
        });
  };
  std::vector<TkvSearchElement> first, second, alone;
  // std::ref is needed because std::thread copies its arguments, and searchAll takes its vector by
  // reference. Each vector belongs to one thread until the joins, after which it can be read here.
  std::thread a(searchAll, std::ref(first)), b(searchAll, std::ref(second));
  a.join();
  b.join();
  searchAll(alone);
  // One match on the first page and two on the second. Fixing the count keeps the comparison below
  // from passing on empty results.
  ASSERT_EQ(alone.size(), 3u);
  for (const std::vector<TkvSearchElement>* found : {&first, &second}) {
    ASSERT_EQ(found->size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
      EXPECT_EQ((*found)[i].Rect, alone[i].Rect);
      EXPECT_EQ((*found)[i].PageNo, alone[i].PageNo);
    }
  }
}
