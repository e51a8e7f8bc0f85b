// Finding and reading cross-reference sections, fetching objects by number.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "TestSupport.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"

namespace {

// A base document opened over bytes held in memory.
struct OpenedDoc {
  explicit OpenedDoc(const std::string& bytes) : Data(std::string_view(bytes)) {
    Doc.Open(&Data, "");
  }
  // Has to stay ahead of Doc: members are destroyed in reverse order, and the document holds a
  // pointer to this stream.
  TkvMemoryDataStream Data;
  TkvPDBaseDoc Doc;
};

int64_t StartXRefOf(const std::string& bytes) {
  // Runs the search alone, without opening a document. A result of 0 means that no usable number
  // was found.
  TkvMemoryDataStream data{std::string_view(bytes)};
  return TkvPDXRef::LocateStartXRef(data);
}

std::string Entry(long offset, int generation, char kind) {
  char line[32];
  // Fixed at 20 bytes, for example "0000000000 65535 f \n", so one entry can replace another
  // inside a finished file without moving anything after it.
  std::snprintf(line, sizeof line, "%010ld %05d %c \n", offset, generation, kind);
  return line;
}

int IntegerObject(TkvPDBaseDoc& doc, int number) {
  TkvPDBaseObject* object = doc.GetObject(number);
  // Null and objects of another type both give -999, a value no object in these tests has, so a
  // failed fetch shows up as a mismatch and not as a bad cast.
  return object && object->IsInteger() ? static_cast<TkvPDInteger*>(object)->Value() : -999;
}

}  // namespace

TEST(StartXRefTest, LastOccurrenceInTheTailWins) {
  EXPECT_EQ(StartXRefOf("junk startxref\n123\n%%EOF startxref\n456\n%%EOF"), 456)
      << "a small incremental update appends the newer startxref";
  // The line break and the blanks ahead of the number are skipped as well, and a CR ends the
  // number.
  EXPECT_EQ(StartXRefOf("STARTXREF\r\n  77\r\n"), 77) << "case is ignored";
  // The later match is part of a longer word and is passed over, so the search has to carry on
  // back to the earlier one.
  EXPECT_EQ(StartXRefOf("startxref 9\nmystartxref 5"), 9) << "only whole words count";
  EXPECT_EQ(StartXRefOf("startxref 123 %%EOF"), 0) << "a space does not end the number";
  EXPECT_EQ(StartXRefOf("no keyword at all"), 0);
}

TEST(StartXRefTest, FallsBackToTheWholeFile) {
  // The filler pushes both keywords out of the tail that is searched first. The wider search keeps
  // the same rule, so 42 wins over 41.
  std::string bytes = "startxref\n41\nstartxref\n42\n" + std::string(2000, 'x');
  EXPECT_EQ(StartXRefOf(bytes), 42);
}

TEST(StartXRefTest, OpeningFailuresRaiseTheirExceptions) {
  TkvMemoryDataStream empty;
  // One document takes all three attempts, so a failed Open must leave it ready for the next.
  TkvPDBaseDoc doc;
  EXPECT_THROW(doc.Open(&empty, ""), ExInvalidPDFFile);
  // A written 0 is the same value the search gives when it finds nothing, so both count as not
  // found.
  TkvMemoryDataStream zero(std::string_view("%PDF-1.4\nstartxref\n0\n%%EOF"));
  EXPECT_THROW(doc.Open(&zero, ""), ExStartXrefNotFound);
  // Offset 5 falls inside the "%PDF-1.4" line, where no section starts, and the file has no
  // objects from which a table could be rebuilt.
  TkvMemoryDataStream nowhere(std::string_view("%PDF-1.4\nstartxref\n5\n%%EOF"));
  EXPECT_THROW(doc.Open(&nowhere, ""), ExImproperCrossRefTableOrStream);
}

TEST(XRefTest, SubsectionsFillTheirEntries) {
  PdfBuilder pdf;
  pdf.Object(1, "11").Object(2, "22").Object(5, "55").Object(6, "66");
  std::string body = pdf.Body();
  long xref = static_cast<long>(body.size());
  // Two subsections cover 0 to 2 and 5 to 6, leaving 3 and 4 unlisted. The last number is still 6,
  // and a number in the gap has an entry that is simply not set.
  std::string file = body + "xref\n0 3\n" + Entry(0, 65535, 'f') + Entry(pdf.Offset(1), 0, 'n') +
                     Entry(pdf.Offset(2), 0, 'n') + "5 2\n" + Entry(pdf.Offset(5), 0, 'n') +
                     Entry(pdf.Offset(6), 0, 'n') + "trailer\n<< /Size 7 >>\nstartxref\n" +
                     std::to_string(xref) + "\n%%EOF";
  OpenedDoc opened(file);
  TkvPDXRef& table = *opened.Doc.Reader()->XRef();
  EXPECT_EQ(table.LastNumber(), 6);
  EXPECT_EQ(table.FirstNumber(), 0);
  EXPECT_EQ(IntegerObject(opened.Doc, 1), 11);
  EXPECT_EQ(IntegerObject(opened.Doc, 6), 66);
  EXPECT_FALSE(table.Entry(3).IsSet());
  EXPECT_EQ(opened.Doc.GetObject(3), nullptr);
  // Numbers outside the table, below or above, give null just as the gap does, with no exception.
  EXPECT_EQ(opened.Doc.GetObject(-1), nullptr);
  EXPECT_EQ(opened.Doc.GetObject(100000), nullptr);
}

TEST(XRefTest, NewestSectionWinsInIncrementalUpdates) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Count 0 /Kids [] >>")
      .Object(4, "44");
  std::string original = pdf.Build("/Root 1 0 R");
  // This is the offset of the original table, which the update needs for its /Prev.
  long firstXRef = StartXRefOf(original);
  // The update frees object 4 and replaces object 2.
  long newTwo = static_cast<long>(original.size());
  std::string update = "2 0 obj\n<< /Type /Pages /Count 7 /Kids [] >>\nendobj\n";
  // Computed while update holds only the new object 2, so it is the place where the appended table
  // will begin.
  long xref = newTwo + static_cast<long>(update.size());
  update += "xref\n2 1\n" + Entry(newTwo, 0, 'n') + "4 1\n" + Entry(0, 1, 'f') +
            "trailer\n<< /Size 5 /Root 1 0 R /Prev " + std::to_string(firstXRef) +
            " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  OpenedDoc opened(original + update);
  // The older section still lists 4 as in use. The free entry in the newer one has to hide it, so
  // a free entry counts as set.
  EXPECT_EQ(opened.Doc.GetObject(4), nullptr);
  auto* pages = static_cast<TkvPDDictionary*>(opened.Doc.GetObject(2));
  ASSERT_NE(pages, nullptr);
  // The old /Count and the fallback are both 0, so 7 can only come from the replaced object.
  EXPECT_EQ(pages->LookupInt("Count", 0), 7);
  EXPECT_EQ(opened.Doc.Trailer()->LookupInt("Prev", 0), firstXRef) << "the newest trailer";
}

TEST(XRefTest, PrevChainsThatLoopEnd) {
  PdfBuilder pdf;
  pdf.Object(1, "1");
  std::string body = pdf.Body();
  long xref = static_cast<long>(body.size());
  // /Prev names the section's own offset. Unless the reader remembers the sections it has visited,
  // it would go round for ever, so reaching the expectation is already part of the result.
  std::string file = body + "xref\n0 2\n" + Entry(0, 65535, 'f') + Entry(pdf.Offset(1), 0, 'n') +
                     "trailer\n<< /Size 2 /Prev " + std::to_string(xref) + " >>\nstartxref\n" +
                     std::to_string(xref) + "\n%%EOF";
  OpenedDoc opened(file);
  EXPECT_EQ(IntegerObject(opened.Doc, 1), 1);
}

TEST(XRefTest, ObjectsAreFoundByNumberAlone) {
  PdfBuilder pdf;
  pdf.Object(1, "<< /A 4 1 R /B 5 0 R >>").Object(4, "44").Object(5, "55");
  std::string file = pdf.Build("/Root 1 0 R");
  // Point entry 5 at the header of object 4.
  std::string wrong = Entry(pdf.Offset(5), 0, 'n');
  // The search relies on Entry writing exactly what the builder writes. Both entries are 20 bytes
  // long, so startxref and the other offsets stay valid.
  file.replace(file.find(wrong), wrong.size(), Entry(pdf.Offset(4), 0, 'n'));
  OpenedDoc opened(file);
  auto* dict = static_cast<TkvPDDictionary*>(opened.Doc.GetObject(1));
  ASSERT_NE(dict, nullptr);
  // /A is looked up before /B because only the second lookup meets the wrong entry; the check
  // between them shows that a differing generation causes no repair.
  EXPECT_EQ(dict->LookupInt("A", 0), 44) << "the generation in the reference plays no part";
  EXPECT_FALSE(opened.Doc.Repaired());
  EXPECT_EQ(dict->LookupInt("B", 0), 55)
      << "an entry leading to another object's header has the table rebuilt";
  EXPECT_TRUE(opened.Doc.Repaired());
  // The table was rebuilt in between, so this also shows that a rebuild leaves fetched objects in
  // place and that pointers such as dict stay valid.
  EXPECT_EQ(opened.Doc.GetObject(1), dict) << "fetched objects are cached";
}

TEST(XRefTest, BrokenObjectsAreReadOnce) {
  PdfBuilder pdf;
  // The /Length is a string, so the reader cannot tell where the stream ends and the object fails.
  pdf.Object(1, "<< /Type /Catalog >>").Object(5, "<< /Length (x) >>\nstream\nabc\nendstream");
  OpenedDoc opened(pdf.Build("/Root 1 0 R"));
  EXPECT_EQ(opened.Doc.GetObject(5), nullptr);
  // Mend the object in the bytes the document reads: a second request does not read again.
  opened.Data.Seek(pdf.Offset(5), TkvSeekOrigin::soBeginning);
  // These 16 bytes are shorter than the object they overwrite, so nothing else in the file is
  // touched. A second read would give the integer 7.
  const std::string fixed = "5 0 obj\n7\nendobj";
  opened.Data.Write(fixed.data(), static_cast<int64_t>(fixed.size()));
  EXPECT_EQ(opened.Doc.GetObject(5), nullptr) << "a broken object is remembered as broken";
}

TEST(XRefTest, MalformedTablesHaveTheTableRebuilt) {
  PdfBuilder pdf;
  pdf.Object(1, "1");
  std::string badKind = pdf.Build();
  // Changes the kind of the first entry in use to one that does not exist, keeping the length so
  // that all offsets still hold.
  badKind.replace(badKind.find(" n \n"), 4, " x \n");
  std::string body = pdf.Body();
  long xref = static_cast<long>(body.size());
  // The subsection runs out of entries long before its count: the section is malformed,
  // and nothing is allocated for the numbers it declares.
  std::string hugeCount = body + "xref\n0 2000000000\n" + Entry(0, 65535, 'f') +
                          Entry(pdf.Offset(1), 0, 'n') + "trailer\n<< /Size 3 >>\nstartxref\n" +
                          std::to_string(xref) + "\n%%EOF";
  for (const std::string& file : {badKind, hugeCount}) {
    OpenedDoc opened(file);
    EXPECT_FALSE(opened.Doc.Reader()->XRef()->Ok());
    EXPECT_TRUE(opened.Doc.Repaired());
    EXPECT_EQ(IntegerObject(opened.Doc, 1), 1);
    // The rebuilt table holds what the scan found and nothing of the two billion numbers declared.
    EXPECT_EQ(opened.Doc.Reader()->XRef()->LastNumber(), 1);
  }
}

TEST(XRefTest, StreamLengthThatRefersToItsOwnStreamEnds) {
  PdfBuilder pdf;
  // Reading the stream needs its length, and the length is object 1, the stream itself. The nested
  // request must fail instead of starting the same read again.
  pdf.Object(1, "<< /Length 1 0 R >>\nstream\nabc\nendstream");
  OpenedDoc opened(pdf.Build());
  EXPECT_EQ(opened.Doc.GetObject(1), nullptr);
}

TEST(XRefTest, MissingInfoIsCreated) {
  OpenedDoc opened(OnePageDocument().Build("/Root 1 0 R"));
  // Noted before Info() is called, since creating the dictionary takes the next free number and
  // raises the last one.
  int32_t last = opened.Doc.Reader()->XRef()->LastNumber();
  TkvPDDictionary* info = opened.Doc.Info();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ObjNum(), last + 1);
  EXPECT_EQ(opened.Doc.Reader()->XRef()->LastNumber(), last + 1);
  auto* producer = static_cast<TkvPDString*>(info->Lookup("Producer"));
  ASSERT_NE(producer, nullptr);
  // The trailing blanks belong to the value and are compared too.
  EXPECT_EQ(producer->TextValue(), "Orvex PDF READER v1.0      ");
  EXPECT_EQ(opened.Doc.Trailer()->LookupNF("Info")->ObjNum(), last + 1);
  // The new dictionary is reachable by number like an object read from the file, and asking for
  // Info() again gives the same one instead of adding another.
  EXPECT_EQ(opened.Doc.GetObject(last + 1), info);
  EXPECT_EQ(opened.Doc.Info(), info);
}

TEST(XRefTest, ObjectsTypedCatalogOrEncryptAreCachedLikeAnyOther) {
  OpenedDoc opened(OnePageDocument()
                       .Object(5, "<< /Type /Catalog /Pages 9 0 R /Impostor true >>")
                       .Object(6, "<< /Type /Encrypt /Filter /Standard >>")
                       .Build("/Root 1 0 R"));
  // Fetched first, so that the later comparison can show that reading another object of type
  // /Catalog does not displace it.
  TkvPDDictionary* catalog = opened.Doc.Catalog();
  TkvPDBaseObject* impostor = opened.Doc.GetObject(5);
  ASSERT_NE(impostor, nullptr);
  EXPECT_EQ(opened.Doc.GetObject(5), impostor) << "fetched once, cached";
  EXPECT_EQ(opened.Doc.Catalog(), catalog) << "the catalog is the trailer's /Root";
  EXPECT_EQ(opened.Doc.CatalogNumber(), 1);
  EXPECT_EQ(opened.Doc.GetObject(1), catalog);
  TkvPDBaseObject* encrypt = opened.Doc.GetObject(6);
  EXPECT_EQ(opened.Doc.GetObject(6), encrypt);
  // Object 6 has the type, but the trailer names no /Encrypt, and a type alone does not make a
  // document encrypted.
  EXPECT_EQ(opened.Doc.EncryptDict(), nullptr);
  EXPECT_FALSE(opened.Doc.IsEncrypted());
}

TEST(XRefTest, CatalogChecks) {
  PdfBuilder noRoot;
  noRoot.Object(1, "<< /Type /Catalog >>");
  OpenedDoc withoutPages(noRoot.Build("/Root 1 0 R"));
  EXPECT_THROW(withoutPages.Doc.Catalog(), ExNoPageTreeObj);
  OpenedDoc withoutRoot(noRoot.Build(""));
  // Opening succeeds without /Root; the search begins when the catalog is asked for. It finds
  // object 1 by its type, so the error is about the missing /Pages and not about the root.
  EXPECT_THROW(withoutRoot.Doc.Catalog(), ExNoPageTreeObj) << "the catalog the scan finds";
  EXPECT_TRUE(withoutRoot.Doc.Repaired());
  PdfBuilder noCatalog;
  noCatalog.Object(1, "<< /Type /Pages >>");
  OpenedDoc nothingToFind(noCatalog.Build(""));
  // Here the scan finds no object of type /Catalog, so the root itself is what is reported.
  EXPECT_THROW(nothingToFind.Doc.Catalog(), ExBadRootObj);
  OpenedDoc good(OnePageDocument().Build());
  EXPECT_EQ(good.Doc.Catalog(), good.Doc.GetObject(1));
  EXPECT_EQ(good.Doc.CatalogNumber(), 1);
}
