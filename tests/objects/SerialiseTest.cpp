// The written forms of PDF values.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "TestSupport.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDCommand.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDString.h"

using TestSupport::Serialise;

struct RealCase {
  long double Value;
  const char* Written;
};

class RealFormatTest : public testing::TestWithParam<RealCase> {};

TEST_P(RealFormatTest, WritesUpToFifteenSignificantDigits) {
  TkvPDReal real(GetParam().Value);
  EXPECT_EQ(Serialise(real), GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, RealFormatTest,
    testing::Values(RealCase{0.5L, "0.5"}, RealCase{3.0L, "3"}, RealCase{0.0001L, "0.0001"},
                    RealCase{0.00005L, "5E-5"}, RealCase{0.000001L, "1E-6"},
                    RealCase{1E15L, "1E15"}, RealCase{999999999999999.0L, "999999999999999"},
                    RealCase{-0.25L, "-0.25"}, RealCase{1.5E20L, "1.5E20"}, RealCase{0.0L, "0"},
                    RealCase{-12.125L, "-12.125"}, RealCase{1.0L / 3.0L, "0.333333333333333"},
                    RealCase{612.0L, "612"}, RealCase{-1.5E-7L, "-1.5E-7"},
                    RealCase{0.00009999999999999999L, "0.0001"}),
    [](const auto& info) { return TestSupport::CaseName(info.index, info.param.Written); });

namespace {

// A C++ locale whose decimal separator is a comma.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(RealFormatTest, IgnoresTheLocaleDecimalSeparator) {
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  TkvPDReal real(2.5L);
  std::string written = Serialise(real);
  std::locale::global(saved);
  EXPECT_EQ(written, "2.5");
  // The C library's locale, where one with a comma is installed.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
    if (!std::setlocale(LC_NUMERIC, name)) continue;
    EXPECT_EQ(Serialise(real), "2.5") << name;
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(SerialiseTest, SimpleValues) {
  TkvPDBoolean yes(true), no(false);
  TkvPDInteger negative(-42);
  TkvPDNull null;
  TkvPDIndirectRef ref(12, 3);
  TkvPDCommand command("BT");
  EXPECT_EQ(Serialise(yes), "true");
  EXPECT_EQ(Serialise(no), "false");
  EXPECT_EQ(Serialise(negative), "-42");
  EXPECT_EQ(Serialise(null), "null");
  EXPECT_EQ(Serialise(ref), "12 3 R");
  EXPECT_EQ(Serialise(command), "");
}

TEST(SerialiseTest, LiteralStringEscapes) {
  TkvPDString s(std::string("a(b)c\\\b\t\n\f\r\xE9", 12), false);
  EXPECT_EQ(Serialise(s), "(a\\(b\\)c\\\\\\b\\t\\n\\f\\r\xE9)");
}

TEST(SerialiseTest, HexStringKeepsItsDigits) {
  TkvPDString s("48656c6C6F", true);
  EXPECT_EQ(Serialise(s), "<48656c6C6F>");
}

struct NameCase {
  std::string Value;
  std::string Written;
};

class NameWriteTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameWriteTest, EscapesDelimitersAndWhiteSpace) {
  TkvPDName name(GetParam().Value);
  EXPECT_EQ(Serialise(name), GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(Names, NameWriteTest,
                         testing::Values(NameCase{"A#20B", "/A#20B"}, NameCase{"Type", "/Type"},
                                         NameCase{"\xE9t\xE9", "/\xE9t\xE9"},
                                         NameCase{"a#28b#29", "/a#28b#29"},
                                         NameCase{"x#2Fy#25z#23", "/x#2Fy#25z#23"},
                                         NameCase{"#07#09#0A#0C#0Dq", "/#07#09#0A#0C#0Dq"},
                                         NameCase{"[]{}<>", "/#5B#5D#7B#7D#3C#3E"},
                                         NameCase{"", "/"}, NameCase{"#20#09", "/#20#09"},
                                         NameCase{"a#00b", "/a#00b"}, NameCase{"#01q", "/\x01q"}),
                         [](const auto& info) {
                           return TestSupport::CaseName(info.index, info.param.Value);
                         });

TEST(SerialiseTest, ArrayOfFourNumbers) {
  TkvPDArray array(nullptr);
  for (int v : {0, 0, 612, 792}) array.Add(std::make_unique<TkvPDInteger>(v));
  EXPECT_EQ(Serialise(array), "[ 0 0 612 792 ]");
  TkvPDArray empty(nullptr);
  EXPECT_EQ(Serialise(empty), "[ ]");
}

TEST(SerialiseTest, DictionaryInCurrentOrder) {
  TkvPDDictionary dict(nullptr);
  dict.Add("Type", std::make_unique<TkvPDName>("Page"));
  dict.Add("Contents", std::make_unique<TkvPDIndirectRef>(4, 0));
  EXPECT_EQ(Serialise(dict), "<</Type /Page /Contents 4 0 R >>");
  dict.Lookup("Type");  // sorts
  EXPECT_EQ(Serialise(dict), "<</Contents 4 0 R /Type /Page >>");
}

TEST(SerialiseTest, DictionaryKeysAreEscapedLikeNames) {
  TkvPDDictionary dict(nullptr);
  dict.Add("A B#", std::make_unique<TkvPDInteger>(1));
  dict.Add("(x)", std::make_unique<TkvPDInteger>(2));
  EXPECT_EQ(Serialise(dict), "<</A#20B#23 1 /#28x#29 2 >>");
}

TEST(SerialiseTest, NumberedObjectsAreWrapped) {
  TkvPDInteger value(7, 5, 0);
  EXPECT_EQ(Serialise(value), "5 0 obj\r\n7\r\nendobj\r\n");
  TkvPDDictionary dict(nullptr, 3, 1);
  dict.Add("K", std::make_unique<TkvPDBoolean>(true));
  EXPECT_EQ(Serialise(dict), "3 1 obj\r\n<</K true >>\r\nendobj\r\n");
}
