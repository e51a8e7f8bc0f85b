// Cross-reference streams, object streams and hybrid files.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "objects/PDInteger.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"

namespace {

// The meaning of the two later fields depends on Type: for type 1 they are a byte offset and a
// generation, for type 2 the number of the object stream and the index inside it.
struct RawEntry {
  int Type;
  long Field2;
  int Field3;
};

// Entries packed with /W [1 4 2].
std::string Pack(const std::vector<RawEntry>& entries) {
  std::string bytes;
  for (const RawEntry& e : entries) {
    bytes += static_cast<char>(e.Type);
    // High byte first, as cross-reference streams store their fields; each cast keeps only the low
    // eight bits of the shifted value. The entry {1, 300, 0} packs to the seven bytes 01 00 00 01
    // 2C 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(e.Field2 >> shift);
    bytes += static_cast<char>(e.Field3 >> 8);
    bytes += static_cast<char>(e.Field3);
  }
  return bytes;
}

// Appends an uncompressed cross-reference stream object and the file's end.
std::string WithXRefStream(const std::string& body, int number, const std::string& dictExtra,
                           const std::string& data) {
  // Taken before the object is appended, so the number after startxref leads to the first byte of
  // "number 0 obj".
  long offset = static_cast<long>(body.size());
  return body + std::to_string(number) + " 0 obj\n<< /Type /XRef /Length " +
         std::to_string(data.size()) + " " + dictExtra + " >>\nstream\n" + data +
         "\nendstream\nendobj\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n";
}

// Data is declared before Doc and so is destroyed after it: Doc is given a pointer to the stream
// and must not outlive it.
struct OpenedDoc {
  explicit OpenedDoc(const std::string& bytes) : Data(std::string_view(bytes)) {
    Doc.Open(&Data, "");
  }
  TkvMemoryDataStream Data;
  TkvPDBaseDoc Doc;
};

// An object stream (uncompressed) holding objects 11 = 42 and 12 = (hi), as object 10.
PdfBuilder WithObjectStream() {
  std::string objects = "42 (hi)";
  // The offsets count from /First, which is the header's own length, 10. In "42 (hi)" object 11
  // begins at 0 and object 12 at 3, so a change to either string must keep these numbers in step.
  std::string header = "11 0 12 3 ";
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /ObjStm /N 2 /First " + std::to_string(header.size()), header + objects);
  return pdf;
}

}  // namespace

TEST(XRefStreamTest, EntriesFollowTheirWidths) {
  // The explicit length 12 is needed because the data holds zero bytes, at which a plain literal
  // would end. With widths 1, 2 and 1 it splits into 01 000F 00, then 02 0005 03, then 00 0000 FF.
  std::string data("\x01\x00\x0F\x00\x02\x00\x05\x03\x00\x00\x00\xFF", 12);
  std::string file = WithXRefStream("%PDF-1.5\n", 9, "/Size 3 /W [1 2 1] /Index [0 3]", data);
  OpenedDoc opened(file);
  TkvPDXRef& table = *opened.Doc.Reader()->XRef();
  EXPECT_EQ(table.Entry(0).Type, 1);
  EXPECT_EQ(table.Entry(0).Offset, 15);
  EXPECT_EQ(table.Entry(1).Type, 2);
  EXPECT_EQ(table.Entry(1).Offset, 5);
  EXPECT_EQ(table.Entry(1).Generation, 3);
  EXPECT_EQ(table.Entry(2).Type, 0);
  EXPECT_EQ(table.Entry(2).Generation, 255);
  EXPECT_EQ(table.LastNumber(), 2);
}

TEST(XRefStreamTest, MissingTypeFieldMeansInUse) {
  // A width of 0 takes no bytes from the data, so each entry is just four bytes, 16 and then 32.
  // The absent type defaults to 1 and the absent third field to 0. Without /Index the numbering
  // starts at 0, which makes 32 the offset of object 1.
  std::string data("\x00\x00\x00\x10\x00\x00\x00\x20", 8);
  OpenedDoc opened(WithXRefStream("%PDF-1.5\n", 9, "/Size 2 /W [0 4 0]", data));
  TkvPDXRef& table = *opened.Doc.Reader()->XRef();
  EXPECT_EQ(table.Entry(1).Type, 1);
  EXPECT_EQ(table.Entry(1).Offset, 32);
  EXPECT_EQ(table.Entry(1).Generation, 0);
}

// Each case breaks one thing: an unknown entry type, a missing /Size, a /W too short or holding a
// name, an /Index holding a name, an oversized width, and sizes, counts or starting numbers out of
// all proportion. With /W [0 0 0] entries take no bytes, so the length of the data cannot bound
// the two billion that /Size declares.
TEST(XRefStreamTest, MalformedSectionsHaveTheTableRebuilt) {
  struct Case {
    std::string Dict, Data;
  };
  for (const Case& c :
       {Case{"/Size 1 /W [1 2 1]", std::string("\x03\x00\x10\x00", 4)},
        Case{"/W [1 2 1]", "xxxxxxxx"}, Case{"/Size 2 /W [1 2]", "xxxxxxxx"},
        Case{"/Size 2 /W [1 /X 1]", "xxxxxxxx"},
        Case{"/Size 2 /W [1 2 1] /Index [0 /n]", "xxxxxxxx"},
        Case{"/Size 2 /W [1 99 1]", "xxxxxxxx"}, Case{"/Size 2000000000 /W [0 0 0]", ""},
        Case{"/Size 9 /W [1 2 1] /Index [0 2000000000]", "\x01\x00\x09\x00"},
        Case{"/Size 9 /W [1 2 1] /Index [9000000 1]", "\x01\x00\x09\x00"}}) {
    // The only object left is the cross-reference stream itself, which the scan finds.
    OpenedDoc opened(WithXRefStream("%PDF-1.5\n", 9, "/Root 9 0 R " + c.Dict, c.Data));
    // Ok() keeps reporting that the section was malformed even after the scan has supplied a
    // usable table; Repaired() is what tells that the rebuild took place.
    EXPECT_FALSE(opened.Doc.Reader()->XRef()->Ok()) << c.Dict;
    EXPECT_TRUE(opened.Doc.Repaired()) << c.Dict;
    // The offset is 9 because "%PDF-1.5\n" is nine bytes long. That it equals the object number is
    // a coincidence.
    EXPECT_EQ(opened.Doc.Reader()->XRef()->Entry(9).Offset, 9) << c.Dict;
  }
}

TEST(XRefStreamTest, BadTypeIsIgnoredForEntriesSetByANewerSection) {
  PdfBuilder pdf;
  pdf.Object(1, "11");
  std::string body = pdf.Body();
  long older = static_cast<long>(body.size());
  // The same four bytes, type 3 first, make a section malformed in the test above. Here they
  // describe object 1, which the newer section has already set, so the entry is passed over before
  // its type matters.
  std::string olderStream = std::string("\x03\x00\x10\x00", 4);
  body += "8 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] /Index [1 1] /Length 4 >>\nstream\n" +
          olderStream + "\nendstream\nendobj\n";
  // startxref names this newer section, so it is read first and /Prev then leads to the older one.
  // The two use different widths, so each section has to be decoded by its own /W.
  std::string file =
      WithXRefStream(body, 9, "/Size 2 /W [1 4 2] /Index [1 1] /Prev " + std::to_string(older),
                     Pack({{1, pdf.Offset(1), 0}}));
  OpenedDoc opened(file);
  EXPECT_TRUE(opened.Doc.Reader()->XRef()->Ok());
  EXPECT_FALSE(opened.Doc.Repaired());
  EXPECT_EQ(static_cast<TkvPDInteger*>(opened.Doc.GetObject(1))->Value(), 11);
}

TEST(XRefStreamTest, ObjectsInsideObjectStreams) {
  PdfBuilder pdf = WithObjectStream();
  std::string body = pdf.Body();
  std::string entries =
      Pack({{0, 0, 65535}, {2, 10, 0}, {1, pdf.Offset(10), 0}, {2, 10, 0}, {2, 10, 1}, {2, 10, 1}});
  // Objects 11, 12 and 13 sit at indices 0, 1 and 1 of stream 10: 13 claims the wrong index.
  std::string file =
      WithXRefStream(body, 20, "/Size 21 /W [1 4 2] /Index [9 2 11 3 1 1]",
                     Pack({{1, pdf.Offset(10), 0}, {1, pdf.Offset(10), 0}}) +
                         Pack({{2, 10, 0}, {2, 10, 1}, {2, 10, 1}}) + Pack({{2, 1, 0}}));
  // The /Index pairs hand out six entries in order: 9 and 10 both get the offset of object 10, 11
  // to 13 point into stream 10, and 1 names stream 1.
  OpenedDoc opened(file);
  TkvPDBaseObject* eleven = opened.Doc.GetObject(11);
  ASSERT_NE(eleven, nullptr);
  EXPECT_EQ(static_cast<TkvPDInteger*>(eleven)->Value(), 42);
  // Objects in an object stream have no "11 0 obj" header of their own, so the number has to be
  // set from the stream's header.
  EXPECT_EQ(eleven->ObjNum(), 11);
  TkvPDBaseObject* twelve = opened.Doc.GetObject(12);
  ASSERT_TRUE(twelve && twelve->IsString());
  EXPECT_EQ(static_cast<TkvPDString*>(twelve)->RawValue(), "hi");
  EXPECT_EQ(opened.Doc.GetObject(13), nullptr) << "index 1 holds object 12, not 13";
  EXPECT_EQ(opened.Doc.GetObject(1), nullptr) << "object 1 claims a stream that is itself";
  // There is no "9 0 obj" anywhere in the file, so rebuilding the table could not supply one
  // either.
  EXPECT_EQ(opened.Doc.GetObject(9), nullptr) << "object 9's offset holds object 10";
}

TEST(XRefStreamTest, MalformedObjectStreamsYieldNothing) {
  for (const char* dict :
       {"/Type /ObjStm /N 0 /First 10", "/Type /ObjStm /N 2", "/Type /ObjStm /N 2 /First 10"}) {
    // The search matches the first and third dictionaries, so both get falling offsets, 5 and then
    // 0. The second gets a good header, which leaves the missing /First as its only defect. Both
    // headers are ten bytes long, as /First 10 says.
    std::string header = std::string(dict).find("First 10") != std::string::npos
                             ? "11 5 12 0 "  // offsets going down
                             : "11 0 12 3 ";
    PdfBuilder pdf;
    pdf.Stream(10, dict, header + "42 (hi)");
    std::string body = pdf.Body();
    // Object 10 has a plain offset, so the stream itself can be reached, and a null result for 11
    // and 12 comes from its contents.
    std::string file = WithXRefStream(body, 20, "/Size 21 /W [1 4 2] /Index [10 3]",
                                      Pack({{1, pdf.Offset(10), 0}, {2, 10, 0}, {2, 10, 1}}));
    OpenedDoc opened(file);
    EXPECT_EQ(opened.Doc.GetObject(11), nullptr) << dict;
    EXPECT_EQ(opened.Doc.GetObject(12), nullptr) << dict;
  }
}

TEST(XRefStreamTest, ObjectStreamThatListsItselfEnds) {
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /ObjStm /N 1 /First 5", "10 0 7");
  std::string body = pdf.Body();
  // The only entry places object 10 inside stream 10, so fetching it needs the very object being
  // fetched. The lookup has to notice this and give up instead of recursing without end.
  std::string file =
      WithXRefStream(body, 20, "/Size 21 /W [1 4 2] /Index [10 1]", Pack({{2, 10, 0}}));
  OpenedDoc opened(file);
  EXPECT_EQ(opened.Doc.GetObject(10), nullptr);
}

TEST(XRefStreamTest, AlternatingObjectStreamsKeepTheirObjects) {
  PdfBuilder pdf;
  pdf.Stream(10, "/Type /ObjStm /N 1 /First 5", "11 0 111");
  pdf.Stream(12, "/Type /ObjStm /N 1 /First 5", "13 0 131");
  std::string body = pdf.Body();
  std::string file = WithXRefStream(
      body, 20, "/Size 21 /W [1 4 2] /Index [10 4]",
      Pack({{1, pdf.Offset(10), 0}, {2, 10, 0}, {1, pdf.Offset(12), 0}, {2, 12, 0}}));
  OpenedDoc opened(file);
  for (int round = 0; round < 3; ++round) {
    // Both objects are fetched before either is read, so the first must survive the loading of
    // stream 12 for the second. Further rounds go back and forth between the streams.
    TkvPDBaseObject* a = opened.Doc.GetObject(11);
    TkvPDBaseObject* b = opened.Doc.GetObject(13);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<TkvPDInteger*>(a)->Value(), 111);
    EXPECT_EQ(static_cast<TkvPDInteger*>(b)->Value(), 131);
  }
}

TEST(XRefStreamTest, HybridFileTableEntriesWinOverItsStream) {
  PdfBuilder pdf;
  pdf.Object(7, "77").Object(8, "88");
  // "7 0 " is four bytes, hence /First 4. Object 7 thus exists twice, as 77 in the body and as 700
  // in here, and the value fetched shows which entry won.
  pdf.Stream(10, "/Type /ObjStm /N 1 /First 4", "7 0 700");
  std::string body = pdf.Body();
  long streamOffset = static_cast<long>(body.size());
  // Numbers 7 and 8 both get index 0 of stream 10, where only object 7 is found.
  std::string xrefStream = Pack({{2, 10, 0}, {2, 10, 0}});
  body += "20 0 obj\n<< /Type /XRef /Size 21 /W [1 4 2] /Index [7 2] /Length " +
          std::to_string(xrefStream.size()) + " >>\nstream\n" + xrefStream +
          "\nendstream\nendobj\n";
  long table = static_cast<long>(body.size());
  char line[32];
  // A table entry is exactly 20 bytes: ten digits, a space, five digits, a space, the kind, a
  // space and a newline. The buffer of 32 leaves room for the terminating zero.
  std::snprintf(line, sizeof line, "%010ld 00000 n \n", pdf.Offset(7));
  std::string tableText = "xref\n7 1\n" + std::string(line);
  std::snprintf(line, sizeof line, "%010ld 00000 n \n", pdf.Offset(10));
  tableText += "10 1\n" + std::string(line);
  std::string file = body + tableText + "trailer\n<< /Size 21 /XRefStm " +
                     std::to_string(streamOffset) + " >>\nstartxref\n" + std::to_string(table) +
                     "\n%%EOF\n";
  OpenedDoc opened(file);
  EXPECT_EQ(static_cast<TkvPDInteger*>(opened.Doc.GetObject(7))->Value(), 77);
  // The body does hold "8 0 obj" with 88, but the table does not list it, so a null here shows
  // that the entry came from /XRefStm.
  EXPECT_EQ(opened.Doc.GetObject(8), nullptr) << "the stream places 8 in stream 10, which lacks it";
}
