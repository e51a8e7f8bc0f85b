// Page range expressions.
#include <gtest/gtest.h>

#include "kvCstPDFDoc.h"

namespace {

using Pages = std::vector<int>;

// Expected lists the pages in the order the text gives them, repeats included.
struct RangeCase {
  std::string Text;
  Pages Expected;
};

struct BadRangeCase {
  std::string Text;
  std::string Message;
};

}  // namespace

class PageRangeTest : public testing::TestWithParam<RangeCase> {};

// The second argument is the page count, so open-ended ranges stop at 5.
TEST_P(PageRangeTest, NamesThePagesInTheOrderWritten) {
  EXPECT_EQ(TkvCustomPDFDocument::ParsePageRange(GetParam().Text, 5), GetParam().Expected)
      << GetParam().Text;
}

// A missing end stands for the first or last page: "2-" runs to 5 and "-3" starts at 1. Pages are
// neither sorted nor merged, so "2-3, 3, 1" yields page 3 twice.
INSTANTIATE_TEST_SUITE_P(
    FivePages, PageRangeTest,
    testing::Values(RangeCase{"", {1, 2, 3, 4, 5}}, RangeCase{"2-", {2, 3, 4, 5}},
                    RangeCase{"-3", {1, 2, 3}}, RangeCase{"1,3,5", {1, 3, 5}},
                    RangeCase{"4 2", {4, 2}}, RangeCase{"2-3, 3, 1", {2, 3, 3, 1}},
                    // Double quotes group blanks into an item; range ends are trimmed.
                    RangeCase{"5-5", {5}}, RangeCase{"\" 2 - 4 \"", {2, 3, 4}},
                    // A blank splits items: "1 - 3" is 1, then "-" (every page), then 3.
                    RangeCase{"1 - 3", {1, 1, 2, 3, 4, 5, 3}}));

class BadPageRangeTest : public testing::TestWithParam<BadRangeCase> {};

// Only EInvalidPageError is caught; another exception type fails the test, as does returning
// normally.
TEST_P(BadPageRangeTest, RaisesTheMessageForWhatIsWrong) {
  try {
    TkvCustomPDFDocument::ParsePageRange(GetParam().Text, 5);
    FAIL() << "no error for " << GetParam().Text;
  } catch (const EInvalidPageError& error) {
    EXPECT_EQ(error.what(), GetParam().Message);
  }
}

// A lone number outside 1 to 5 is reported as a page number, a reversed or overlong range as a
// page range. With "2,4-2" only the faulty item is named. 99999999999 exceeds a 32-bit int, so it
// gets the range message, unlike 7.
INSTANTIATE_TEST_SUITE_P(FivePages, BadPageRangeTest,
                         testing::Values(BadRangeCase{"4-2", "Invalid page range (4-2)"},
                                         BadRangeCase{"7", "Invalid page number (7)"},
                                         BadRangeCase{"1-9", "Invalid page range (1-9)"},
                                         BadRangeCase{"0", "Invalid page number (0)"},
                                         BadRangeCase{"2,4-2", "Invalid page range (4-2)"},
                                         // Something that is not a number: the whole text is named.
                                         BadRangeCase{"1,x", "Invalid page range (1,x)"},
                                         BadRangeCase{"a-3", "Invalid page range (a-3)"},
                                         BadRangeCase{"1,,2", "Invalid page range (1,,2)"},
                                         BadRangeCase{"3,", "Invalid page range (3,)"},
                                         BadRangeCase{"99999999999",
                                                      "Invalid page range (99999999999)"}));

// Empty text otherwise means every page; with a page count of zero that is an error, not an empty
// list.
TEST(PageRangeTest, AnEmptyTextWithoutPages) {
  EXPECT_THROW(TkvCustomPDFDocument::ParsePageRange("", 0), EInvalidPageError);
}
