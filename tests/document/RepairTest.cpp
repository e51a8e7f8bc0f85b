// Damaged files: the cross-reference table rebuilt by scanning the file.
#include <gtest/gtest.h>

#include <functional>

#include "PdfBuilder.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/XRefScanner.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "streams/MemoryDataStream.h"

namespace {

struct OpenedDoc {
  explicit OpenedDoc(const std::string& bytes) : Data(std::string_view(bytes)) {
    Doc.Open(&Data, "");
  }
  TkvMemoryDataStream Data;
  TkvPDBaseDoc Doc;
};

int IntegerObject(TkvPDBaseDoc& doc, int number) {
  TkvPDBaseObject* object = doc.GetObject(number);
  return object && object->IsInteger() ? static_cast<TkvPDInteger*>(object)->Value() : -999;
}

// A one-page document with a content stream whose data looks like objects, and two
// plain values.
PdfBuilder Document() {
  return OnePageDocument("/MediaBox [0 0 200 200] /Contents 4 0 R")
      .Stream(4, "", "5 0 obj 666 endobj trailer << /Root 5 0 R >>")
      .Object(5, "55")
      .Object(6, "66");
}

std::string Cut(const std::string& file, const std::string& at) {
  return file.substr(0, file.rfind(at));
}

// The bytes from the line starting with from up to to, overwritten with spaces.
std::string Blank(std::string file, const std::string& from, const std::string& to) {
  size_t start = file.rfind("\n" + from) + 1, end = file.find(to, start);
  file.replace(start, end - start, std::string(end - start, ' '));
  return file;
}

}  // namespace

TEST(XRefScannerTest, FindsObjectHeadersAndTrailersOutsideStreamData) {
  std::string text =
      "%PDF-1.4\n1 0 obj\n<< /Length 30 >>\nstream\n2 0 obj endobj trailer <<>>\nendstream\n"
      "endobj\n  3 1 obj 7 endobj\nendobj4 0 obj 99999999999 0 obj 5 70000 obj x5 0 obj\n"
      "12 0\r\nobj (a) endobj\ntrailer\n<< /Size 13 >>\n8 0 objx";
  TkvXRefScanner scan(text);
  std::vector<std::string> found;
  for (const auto& o : scan.Objects()) {
    found.push_back(std::to_string(o.Number) + " " + std::to_string(o.Generation) + " @" +
                    std::to_string(o.Offset));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"1 0 @9", "3 1 @88", "12 0 @158"}));
  ASSERT_EQ(scan.Trailers().size(), 1u) << "the one inside the stream's data does not count";
  EXPECT_EQ(text.substr(static_cast<size_t>(scan.Trailers()[0]), 4), "\n<< ");
}

TEST(XRefScannerTest, AStreamCutOffByTheEndOfTheFileIsLookedThrough) {
  TkvXRefScanner scan("1 0 obj << >> stream\nbinary data 2 0 obj");
  EXPECT_EQ(scan.Objects().size(), 2u);
}

struct Damage {
  const char* Name;
  std::function<std::string(const std::string&)> Apply;
};

class RepairTest : public testing::TestWithParam<Damage> {};

TEST_P(RepairTest, DamagedCopiesOpenLikeTheOriginal) {
  std::string original = Document().Build("/Root 1 0 R /Info 6 0 R");
  OpenedDoc opened(GetParam().Apply(original));
  EXPECT_TRUE(opened.Doc.Repaired());
  TkvPDDictionary* catalog = opened.Doc.Catalog();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(opened.Doc.CatalogNumber(), 1);
  TkvPDBaseObject* page = opened.Doc.GetObject(3);
  ASSERT_TRUE(page && page->IsDictionaryOfType("Page"));
  EXPECT_EQ(IntegerObject(opened.Doc, 5), 55) << "not the object inside the stream's data";
  EXPECT_NE(opened.Doc.GetObject(4), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, RepairTest,
    testing::Values(
        Damage{"StartxrefRemoved", [](const std::string& f) { return Cut(f, "startxref"); }},
        Damage{"StartxrefWrong",
               [](const std::string& f) { return Cut(f, "startxref") + "startxref\n3\n%%EOF"; }},
        Damage{"OffsetsShiftedBy7", [](const std::string& f) { return "garbage" + f; }},
        Damage{"TableOverwrittenWithSpaces",
               [](const std::string& f) { return Blank(f, "xref", "trailer"); }},
        Damage{"TableAndTrailerOverwritten",
               [](const std::string& f) { return Blank(f, "xref", "startxref"); }},
        Damage{"TruncatedBeforeTheTable", [](const std::string& f) { return Cut(f, "xref"); }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.Name; });

TEST(RepairTest, AnUndamagedFileIsNotRepaired) {
  OpenedDoc opened(Document().Build("/Root 1 0 R"));
  EXPECT_EQ(IntegerObject(opened.Doc, 5), 55);
  EXPECT_NE(opened.Doc.Catalog(), nullptr);
  EXPECT_FALSE(opened.Doc.Repaired());
}

TEST(RepairTest, TheLastDefinitionWins) {
  std::string file = Document().Body() + "5 0 obj\n57\nendobj\n1 0 obj\n<< /Type /Catalog " +
                     "/Pages 2 0 R /Newer true >>\nendobj\n";
  OpenedDoc opened(file);
  EXPECT_EQ(IntegerObject(opened.Doc, 5), 57);
  EXPECT_NE(opened.Doc.Catalog()->LookupNF("Newer"), nullptr);
}

TEST(RepairTest, ObjectsMissedBeforeTheRepairAreLookedForAgain) {
  // The catalog's entry is marked free: asked for by the trailer's /Root it is missing,
  // the table is rebuilt, and the catalog the scan found is read after all.
  std::string file = Document().Build("/Root 1 0 R");
  size_t catalogEntry = file.find(" n \n", file.rfind("\nxref\n"));
  file.replace(catalogEntry, 4, " f \n");
  OpenedDoc opened(file);
  EXPECT_EQ(opened.Doc.GetObject(1), nullptr) << "free in the table as written";
  ASSERT_NE(opened.Doc.Catalog(), nullptr);
  EXPECT_TRUE(opened.Doc.Repaired());
  EXPECT_EQ(opened.Doc.CatalogNumber(), 1);
  EXPECT_EQ(IntegerObject(opened.Doc, 5), 55);
}

TEST(RepairTest, ObjectsInsideObjectStreamsAreFound) {
  std::string objects = "<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Count 0 /Kids [] >> 77";
  std::string header = "1 0 2 34 7 71 ";
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /ObjStm /N 3 /First " + std::to_string(header.size()), header + objects);
  pdf.Object(7, "70");  // older than the stream's object 7
  OpenedDoc opened(pdf.Body());
  EXPECT_EQ(IntegerObject(opened.Doc, 7), 77);
  TkvPDDictionary* catalog = opened.Doc.Catalog();
  ASSERT_NE(catalog, nullptr) << "found by its type inside the stream";
  EXPECT_EQ(opened.Doc.CatalogNumber(), 1);
  EXPECT_TRUE(opened.Doc.Repaired());
}

TEST(RepairTest, NothingToRecoverKeepsTheOpeningErrors) {
  for (const char* text : {"%PDF-1.4\nno objects at all\n", "%PDF-1.4\nstartxref\n0\n%%EOF"}) {
    TkvMemoryDataStream data{std::string_view(text)};
    TkvPDBaseDoc doc;
    EXPECT_THROW(doc.Open(&data, ""), ExStartXrefNotFound) << text;
  }
  TkvMemoryDataStream nowhere{std::string_view("%PDF-1.4\nstartxref\n5\n%%EOF")};
  TkvPDBaseDoc doc;
  EXPECT_THROW(doc.Open(&nowhere, ""), ExImproperCrossRefTableOrStream);
  OpenedDoc withoutCatalog(PdfBuilder().Object(1, "<< /Type /Pages >>").Body());
  EXPECT_THROW(withoutCatalog.Doc.Catalog(), ExBadRootObj);
}
