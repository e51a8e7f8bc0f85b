// Text variables: the fixed ones, and those the application supplies.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "kvCstPDFDoc.h"

namespace {

class VariablesTest : public testing::Test {
 protected:
  // Builds a three-page document whose Info dictionary has a title, author and subject but no
  // creator, then loads it from disk. A failed load is fatal here, so the test body does not run.
  void SetUp() override {
    FFolder.Write("doc.pdf", PdfBuilder()
                                 .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                                 .Object(2,
                                         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 "
                                         "/MediaBox [0 0 10 10] >>")
                                 .Object(3, "<< /Type /Page /Parent 2 0 R >>")
                                 .Object(4, "<< /Type /Page /Parent 2 0 R >>")
                                 .Object(5, "<< /Type /Page /Parent 2 0 R >>")
                                 .Object(6, "<< /Title (Report) /Author (Ann) /Subject (Sums) >>")
                                 .Build("/Root 1 0 R /Info 6 0 R"));
    ASSERT_TRUE(FDocument.LoadFromFile(FFolder.Path("doc.pdf")));
  }

  // Declared before the document, so the folder is removed only after the document is destroyed.
  TempFolder FFolder;
  TkvCustomPDFDocument FDocument;
};

}  // namespace

TEST_F(VariablesTest, FixedVariablesInAnyCase) {
  EXPECT_EQ(FDocument.ExpandVariables(u"Page <%PageNo%> of <%TOTPAGE%>", 2), u"Page 2 of 3");
  EXPECT_EQ(FDocument.ExpandVariables(u"<%title%> by <%Author%>, <%pageno%>/<%PageNo%>", 1),
            u"Report by Ann, 1/1");
  // Creator is a known variable without a value here: it becomes empty text instead of staying as
  // written.
  EXPECT_EQ(FDocument.ExpandVariables(u"<%Subject%><%Creator%>.", 1), u"Sums.");
  EXPECT_EQ(FDocument.ExpandVariables(u"", 1), u"");
}

TEST_F(VariablesTest, DatesAndTimesAreFilledIn) {
  std::u16string text =
      FDocument.ExpandVariables(u"<%ShortDate%>|<%ShortTime%>|<%LongDate%>|<%LongTime%>", 1);
  EXPECT_EQ(text.find(u"<%"), std::u16string::npos);
  // The values change with the clock, so only the shape is checked: three separators remain, and
  // more than twelve characters means the values added text between them.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'|'), 3);
  EXPECT_GT(text.size(), 12u);
}

TEST_F(VariablesTest, OtherVariablesAreAskedFor) {
  std::vector<std::u16string> asked;
  // Supplies ACME for Client and "p" plus the page number for other names. Adding to the character
  // 0 works for single digits only; page 3 gives "p3".
  FDocument.OnCalcVariables = [&](TkvCustomPDFDocument&, const std::u16string& name,
                                  std::u16string& value, int pageNo) {
    asked.push_back(name);
    value = name == u"Client" ? u"ACME" : u"p" + std::u16string(1, u'0' + pageNo);
  };
  std::u16string text =
      FDocument.ExpandVariables(u"<%Client%>/<%client%> <%%> <%x <%Other%> %>", 3);
  // Every occurrence (any case) takes the value; an empty name and a "<%" that another
  // "<%" follows before its "%>" are no variables.
  EXPECT_EQ(text, u"ACME/ACME <%%> <%x p3 %>");
  // Each name is asked for once, in its first spelling: "client" reuses the answer given for
  // "Client".
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Client", u"Other"}));
}

// Inserted text must not be scanned again, or this value would expand without end.
TEST_F(VariablesTest, AValueThatNamesItsOwnVariableIsNotExpandedAgain) {
  int calls = 0;
  FDocument.OnCalcVariables = [&](TkvCustomPDFDocument&, const std::u16string&,
                                  std::u16string& value, int) {
    ++calls;
    value = u"again <%Loop%>";
  };
  EXPECT_EQ(FDocument.ExpandVariables(u"<%Loop%>.", 1), u"again <%Loop%>.");
  EXPECT_EQ(calls, 1);
}
