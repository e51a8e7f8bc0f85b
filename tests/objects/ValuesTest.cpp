// Kinds, names, string text values, arrays and clones of PDF values.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDCommand.h"
#include "objects/PDDictionary.h"
#include "objects/PDEOF.h"
#include "objects/PDError.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"

TEST(ValuesTest, KindCodesAndNames) {
  struct Case {
    std::unique_ptr<TkvPDBaseObject> Object;
    TkvObjectKind Kind;
    const char* Name;
  };
  Case cases[] = {
      {std::make_unique<TkvPDBoolean>(true), TkvObjectKind::okBoolean, "boolean"},
      {std::make_unique<TkvPDInteger>(1), TkvObjectKind::okInteger, "integer"},
      {std::make_unique<TkvPDReal>(1.5L), TkvObjectKind::okReal, "real"},
      {std::make_unique<TkvPDString>("x", false), TkvObjectKind::okString, "AnsiString"},
      {std::make_unique<TkvPDName>("N"), TkvObjectKind::okName, "name"},
      {std::make_unique<TkvPDCommand>("q"), TkvObjectKind::okCommand, "command"},
      {std::make_unique<TkvPDNull>(), TkvObjectKind::okNull, "null"},
      {std::make_unique<TkvPDEOF>(), TkvObjectKind::okEOF, "eof"},
      {std::make_unique<TkvPDError>(), TkvObjectKind::okError, "error"},
      {std::make_unique<TkvPDArray>(nullptr), TkvObjectKind::okArray, "array"},
      {std::make_unique<TkvPDDictionary>(nullptr), TkvObjectKind::okDict, "dict"},
      {std::make_unique<TkvPDIndirectRef>(1, 0), TkvObjectKind::okIndirectRef, "indirect ref"},
      {std::make_unique<TkvPDStream>(nullptr), TkvObjectKind::okStream, "stream"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Object->ObjectKind(), c.Kind) << c.Name;
    EXPECT_STREQ(ObjectKindName(c.Object->ObjectKind()), c.Name);
    EXPECT_EQ(c.Object->IsNumber(),
              c.Kind == TkvObjectKind::okInteger || c.Kind == TkvObjectKind::okReal);
    if (!c.Object->IsIndirectRef()) {
      EXPECT_EQ(c.Object->ObjNum(), -1) << c.Name;
      EXPECT_EQ(c.Object->GenNum(), -1) << c.Name;
    }
    EXPECT_EQ(c.Object->Clone()->ObjectKind(), c.Kind) << "clone of " << c.Name;
  }
  EXPECT_STREQ(ObjectKindName(TkvObjectKind::okNone), "none");
}

TEST(ValuesTest, NewObjectsStartUnmodifiedExceptDictionaries) {
  EXPECT_FALSE(TkvPDInteger(1).Modified());
  EXPECT_FALSE(TkvPDArray(nullptr).Modified());
  EXPECT_TRUE(TkvPDDictionary(nullptr).Modified());
}

struct NameDecodeCase {
  const char* Raw;
  std::string Value;
};

class NameDecodeTest : public testing::TestWithParam<NameDecodeCase> {};

TEST_P(NameDecodeTest, DecodesEscapesOnConstruction) {
  EXPECT_EQ(TkvPDName(GetParam().Raw).Value(), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameDecodeTest,
    testing::Values(NameDecodeCase{"A#20B", "A B"}, NameDecodeCase{"Lime#20Green", "Lime Green"},
                    NameDecodeCase{"#2f#2F", "//"}, NameDecodeCase{"ab#4", "ab"},
                    NameDecodeCase{"ab#", "ab"}, NameDecodeCase{"#zzq", "#zzq"},
                    NameDecodeCase{"#00x", std::string("\0x", 2)}, NameDecodeCase{"", ""}),
    [](const auto& info) { return TestSupport::CaseName(info.index, info.param.Raw); });

TEST(ValuesTest, IsNameEqualDecodesTheGivenText) {
  TkvPDName escaped("A#20B");
  TkvPDName plain(std::string("A B"));
  EXPECT_TRUE(escaped.IsNameEqual("A#20B"));
  EXPECT_TRUE(plain.IsNameEqual("A#20B"));
  EXPECT_TRUE(plain.IsNameEqual("A B"));
  EXPECT_FALSE(plain.IsNameEqual("a b"));
  EXPECT_FALSE(TkvPDInteger(1).IsNameEqual("1"));
  EXPECT_TRUE(TkvPDCommand("BT").IsCommandEqual("BT"));
  EXPECT_FALSE(TkvPDCommand("BT").IsCommandEqual("bt"));
}

struct TextCase {
  const char* Data;
  bool IsHex;
  std::string Text;
};

class StringTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(StringTextTest, TextValue) {
  TkvPDString s(GetParam().Data, GetParam().IsHex);
  EXPECT_EQ(s.TextValue(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, StringTextTest,
    testing::Values(TextCase{"48656C6C6F", true, "Hello"},
                    TextCase{"ABC", true, std::string("\x0A\xBC", 2)},
                    TextCase{"FEFF00480069", true, "Hi"}, TextCase{"feff00480069", true, "Hi"},
                    TextCase{"FEFF0048FEFF0069", true, "Hi"},
                    TextCase{"FEFF004800000069", true, "H"}, TextCase{"FEFF00480", true, "H"},
                    TextCase{"FEFF20AC00E9", true, "\x80\xE9"}, TextCase{"FEFF4E2D", true, "?"},
                    TextCase{"4G41", true, std::string("\0A", 2)},
                    TextCase{"FEFF0048", false, "FEFF0048"}, TextCase{"(x)", false, "(x)"}),
    [](const auto& info) {
      return TestSupport::CaseName(
          info.index, std::string(info.param.IsHex ? "hex " : "literal ") + info.param.Data);
    });

TEST(ValuesTest, Utf16TextTakesAtMost999Digits) {
  std::string digits = "FEFF";
  for (int i = 0; i < 300; ++i) digits += "0041";
  TkvPDString s(digits, true);
  EXPECT_EQ(s.TextValue(), std::string(249, 'A')) << "999 digits hold 249 complete groups";
  EXPECT_EQ(s.WideTextValue().size(), 249u);
}

TEST(ValuesTest, TextSetter) {
  TkvPDString literal("", false);
  literal.SetTextValue("A\xE9");
  EXPECT_EQ(literal.RawValue(), "A\xE9");
  TkvPDString hex("", true);
  hex.SetTextValue("A\xE9");
  EXPECT_EQ(hex.RawValue(), "FEFF004100E9");
}

TEST(ValuesTest, ArrayCloneSharesTheStore) {
  TkvPDArray array(nullptr, 4, 0);
  array.Add(std::make_unique<TkvPDInteger>(1));
  auto clone = array.Clone();
  auto& copy = static_cast<TkvPDArray&>(*clone);
  EXPECT_EQ(copy.ObjNum(), 4);
  copy.Add(std::make_unique<TkvPDInteger>(2));
  EXPECT_EQ(array.Count(), 2) << "the clone shares the item store";
}

TEST(ValuesTest, ArrayAccessors) {
  TkvPDArray array(nullptr);
  array.Add(std::make_unique<TkvPDInteger>(1));
  array.Insert(0, std::make_unique<TkvPDName>("First"));
  array.Insert(99, std::make_unique<TkvPDNull>());
  EXPECT_EQ(array.Count(), 3);
  EXPECT_TRUE(array.GetNF(0)->IsName());
  EXPECT_TRUE(array.GetNF(2)->IsNull());
  EXPECT_EQ(array.GetNF(3), nullptr);
  EXPECT_EQ(array.Get(-1), nullptr);
  EXPECT_TRUE(array.GetCopy(7)->IsNull());
  EXPECT_TRUE(array.Modified());
}

TEST(ValuesTest, AssignCopiesValueAndNumbersOfTheSameKind) {
  TkvPDInteger target(1);
  target.Assign(TkvPDInteger(9, 3, 2));
  EXPECT_EQ(target.Value(), 9);
  EXPECT_EQ(target.ObjNum(), 3);
  target.Assign(TkvPDReal(2.0L, 8, 8));
  EXPECT_EQ(target.Value(), 9) << "another kind leaves the object as it is";
  EXPECT_EQ(target.ObjNum(), 3);

  TkvPDString s("", false);
  s.Assign(TkvPDString("AB", true, 1, 0));
  EXPECT_TRUE(s.IsHex());
  EXPECT_EQ(s.RawValue(), "AB");
}

TEST(ValuesTest, CloneCopiesNumbersAndFlagsWhereTheKindKeepsThem) {
  TkvPDString s("x", false, 5, 1);
  s.SetModified(true);
  s.SetWritten(true);
  auto copy = s.Clone();
  EXPECT_EQ(copy->ObjNum(), 5);
  EXPECT_TRUE(copy->Modified());
  EXPECT_TRUE(copy->Written());

  TkvPDNull null(5, 1);
  EXPECT_EQ(null.Clone()->ObjNum(), -1) << "null clones are new direct objects";
}
