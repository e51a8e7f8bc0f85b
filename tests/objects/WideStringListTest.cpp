#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "objects/WideStringList.h"

namespace {

int CompareText(TkvWideStringList& list, int a, int b) {
  return list.String(a).compare(list.String(b));
}

}  // namespace

TEST(WideStringListTest, AccessorsOutOfRange) {
  TkvWideStringList list;
  TkvObject marker;
  list.Add(u"one", &marker);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.String(0), u"one");
  EXPECT_EQ(list.Object(0), &marker);
  EXPECT_EQ(list.String(1), u"");
  EXPECT_EQ(list.Object(-1), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(WideStringListTest, SortsWithTheCallersComparison) {
  std::mt19937 random(7);
  for (int size : {0, 1, 2, 3, 10, 257}) {
    TkvWideStringList list;
    std::vector<std::u16string> expected;
    for (int i = 0; i < size; ++i) {
      std::u16string text(1 + random() % 4, static_cast<char16_t>(u'a' + random() % 5));
      list.Add(text, nullptr);
      expected.push_back(text);
    }
    list.Sort(CompareText);
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < size; ++i) EXPECT_EQ(list.String(i), expected[static_cast<size_t>(i)]);
  }
}

TEST(WideStringListTest, SortKeepsRecordsTogether) {
  TkvWideStringList list;
  TkvObject a, b, c;
  list.Add(u"c", &c);
  list.Add(u"a", &a);
  list.Add(u"b", &b);
  list.Sort(CompareText);
  EXPECT_EQ(list.Object(0), &a);
  EXPECT_EQ(list.Object(1), &b);
  EXPECT_EQ(list.Object(2), &c);
}
