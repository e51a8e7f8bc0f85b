#include <gtest/gtest.h>

#include "base/CodePage.h"

TEST(CodePageTest, WideToSystemMapsWindows1252AndReplacesTheRest) {
  EXPECT_EQ(CodePage::WideToSystem(u"A\u00E9\u20AC\u2122\u0178"), "A\xE9\x80\x99\x9F");
  EXPECT_EQ(CodePage::WideToSystem(u"\u4E2D\u03B1"), "??");
}

TEST(CodePageTest, RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(CodePage::WideToSystem(CodePage::SystemToWide(all)), all);
}

TEST(CodePageTest, Utf8Output) {
  EXPECT_EQ(CodePage::SystemToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(CodePage::WideToUtf8(u"\u03B1\U0001F600"), "\xCE\xB1\xF0\x9F\x98\x80");
  EXPECT_EQ(CodePage::WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
