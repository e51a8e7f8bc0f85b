// Finding a search string in a line: Unicode case folding, whole words, no overlaps.
#include <gtest/gtest.h>

#include "devices/TextMatcher.h"

namespace {

using TMatch = TkvTextMatcher::TMatch;
constexpr int kCase = TkvTextMatcher::kCaseSensitive;
constexpr int kWhole = TkvTextMatcher::kWholeWords;

struct Case {
  const char16_t* Query;
  int Options;
  const char16_t* Line;
  std::vector<TMatch> Matches;  // first unit and length
};

void ExpectMatches(const Case& c) {
  TkvTextMatcher matcher(c.Query, c.Options);
  EXPECT_EQ(matcher.Find(c.Line), c.Matches);
}

}  // namespace

TEST(TextMatcherTest, CaseAndOverlaps) {
  for (const Case& c : {
           Case{u"the", 0, u"The other", {{0, 3}, {5, 3}}},
           Case{u"the", kCase, u"The other", {{5, 3}}},
           Case{u"The", kCase, u"the The", {{4, 3}}},
           Case{u"THE", 0, u"tHe", {{0, 3}}},
           Case{u"aa", 0, u"aaaa", {{0, 2}, {2, 2}}},
           Case{u"aa", 0, u"aaa", {{0, 2}}},
           Case{u"abab", 0, u"abababab", {{0, 4}, {4, 4}}},
           Case{u" other", 0, u"The other", {{3, 6}}},
           Case{u"other ", 0, u"The other", {}},
           Case{u"", 0, u"The other", {}},
           Case{u"", kWhole, u"", {}},
           Case{u"x", 0, u"", {}},
       }) {
    SCOPED_TRACE(std::string(c.Query, c.Query + std::char_traits<char16_t>::length(c.Query)));
    ExpectMatches(c);
  }
}

// A match must stand alone: no letter, digit or combining mark directly before or after it;
// the start and the end of the line bound it too.
TEST(TextMatcherTest, WholeWords) {
  for (const Case& c : {
           Case{u"the", kWhole, u"the cat", {{0, 3}}},
           Case{u"the", kWhole, u"bathe", {}},
           Case{u"the", kWhole, u"bathe the", {{6, 3}}},
           Case{u"bathe", kWhole, u"we bathe", {{3, 5}}},
           Case{u"the", kWhole, u"the", {{0, 3}}},
           Case{u"the", kWhole, u"others", {}},
           Case{u"the", kWhole, u"(the)", {{1, 3}}},
           Case{u"the", kWhole, u"the-end", {{0, 3}}},
           Case{u"the", kWhole, u"the2", {}},
           Case{u"cafe", kWhole, u"cafe\u0301 au lait", {}},  // e with a combining acute
           Case{u"ab", kWhole, u"abab ab", {{5, 2}}},
           Case{u"\u0431\u0430", kWhole, u"\u0431\u0430\u0431\u0430 \u0411\u0430", {{5, 2}}},
       }) {
    SCOPED_TRACE(std::string(c.Line, c.Line + std::char_traits<char16_t>::length(c.Line)));
    ExpectMatches(c);
  }
}

// Case folding is Unicode's, over every script; nothing goes through an 8-bit code page.
TEST(TextMatcherTest, LettersOfEveryScript) {
  for (const Case& c : {
           Case{u"\u043f\u0440\u0438\u0432\u0435\u0442",
                0,  // привет
                u"\u041f\u0420\u0418\u0412\u0415\u0422 \u043c\u0438\u0440",
                {{0, 6}}},
           Case{u"\u03c3\u03bf\u03c6\u03bf\u03c2", 0, u"\u03a3\u039f\u03a6\u039f\u03a3", {{0, 5}}},
           Case{u"stra\u00dfe", 0, u"STRA\u00dfE", {{0, 6}}},
           Case{u"\u6771\u4eac", 0, u"\u6771\u4eac\u90fd", {{0, 2}}},  // 東京 in 東京都
           Case{u"\u6771\u4eac", kWhole, u"\u6771\u4eac\u90fd", {}},
           Case{u"?", 0, u"\u041f\u0440\u0438", {}},  // nothing turns into "?"
           Case{u"\u00e9t\u00e9", 0, u"\u00c9T\u00c9", {{0, 3}}},
           // Outside the Basic Multilingual Plane: Deseret capital and small long I.
           Case{u"\U00010428", 0, u"x\U00010400y", {{1, 2}}},
           Case{u"\U0001D400", kCase, u"\U0001D400\U0001D400", {{0, 2}, {2, 2}}},
       }) {
    ExpectMatches(c);
  }
}

TEST(TextMatcherTest, LongQueriesAndLinesTakeLinearTime) {
  // The worst case of a naive search: a line and a query of one letter, the query one letter
  // longer than the line allows at every place.
  std::u16string line(200'000, u'a');
  std::u16string query(10'000, u'a');
  query += u'b';
  EXPECT_TRUE(TkvTextMatcher(query, 0).Find(line).empty());
  query.back() = u'a';
  std::vector<TMatch> matches = TkvTextMatcher(query, 0).Find(line);
  EXPECT_EQ(matches.size(), 200'000u / 10'001u);
  EXPECT_TRUE(TkvTextMatcher(query, kWhole).Find(line).empty());
}
