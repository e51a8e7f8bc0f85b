// Incremental saves: the file's bytes kept, changed objects appended under their own numbers,
// a section that chains to the file's own.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "document/PDBaseDoc.h"
#include "document/PDCatalog.h"
#include "document/PDPage.h"
#include "document/PDXRef.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDString.h"
#include "writer/PDWriter.h"
#include "writer/PDWriterExceptions.h"

namespace {

// A page that an outline item and an annotation point back to by number.
std::string Original() {
  return OnePageDocument("/MediaBox [0 0 10 10] /Annots [5 0 R]")
      .Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>")
      .Object(4, "<< /Type /Outlines /First 6 0 R >>")
      .Object(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 3 0 R >>")
      .Object(6, "<< /Title (Go) /Parent 4 0 R /Dest [3 0 R /Fit] >>")
      .Object(7, "<< /Producer (someone) >>")
      .Build("/Root 1 0 R /Info 7 0 R /ID [<AB> <CD>]");
}

// The search runs from the end, so after an incremental save this is the newest section's offset.
// Ten characters skip the keyword and one line-end character; after CR LF the remaining LF is
// white space that stoll passes over.
int64_t StartXRefOf(const std::string& file) {
  size_t at = file.rfind("startxref");
  return std::stoll(file.substr(at + 10));
}

// Only meaningful when saved begins with original, because it cuts by length and compares nothing.
std::string Appended(const std::string& saved, const std::string& original) {
  return saved.substr(original.size());
}

// The cast is unchecked, so number must name a dictionary. Nothing here marks the object as
// changed; the save has to notice that by itself.
void Rotate(OpenedPdf& pdf, int number) {
  static_cast<TkvPDDictionary*>(pdf.Object(number))
      ->SetValue("Rotate", std::make_unique<TkvPDInteger>(90));
}

}  // namespace

TEST(IncrementalSaveTest, ChangedObjectsAreAppendedUnderTheirOwnNumbers) {
  std::string original = Original();
  OpenedPdf source(original);
  Rotate(source, 3);
  std::string saved = Save(source.Document(), true);

  // Fatal on failure, since Appended below relies on this prefix.
  ASSERT_EQ(saved.compare(0, original.size(), original), 0) << "the file's bytes come first";
  std::string appended = Appended(saved, original);
  // The page and the Info dictionary (its Producer is set on opening); nothing else.
  EXPECT_NE(appended.find("\r\n3 0 obj\r\n"), std::string::npos) << appended;
  EXPECT_NE(appended.find("\r\n7 0 obj\r\n"), std::string::npos) << appended;
  // Each run of consecutive numbers gets its own subsection: "3 1" is one entry starting at object
  // 3. Objects 4 to 6 are unchanged, so 7 starts another subsection of the same table.
  EXPECT_NE(appended.find("xref\r\n3 1\r\n"), std::string::npos) << appended;
  EXPECT_NE(appended.find("\r\n7 1\r\n"), std::string::npos) << appended;
  EXPECT_EQ(appended.find("/Type /Catalog"), std::string::npos);
  EXPECT_EQ(appended.find("/Type /Pages"), std::string::npos);
  std::string trailer = LastTrailer(saved);
  // The highest number is 7, so /Size is 8. /Prev must hold the original section's offset, or a
  // reader could not reach the objects that were not appended.
  EXPECT_NE(trailer.find("/Size 8 /Prev " + std::to_string(StartXRefOf(original))),
            std::string::npos)
      << trailer;
  EXPECT_NE(trailer.find("/Root 1 0 R /Info 7 0 R /ID [ <AB> <CD> ]"), std::string::npos)
      << trailer;

  OpenedPdf reopened(saved);
  EXPECT_EQ(reopened.Document().Page(1)->Rotate(), 90);
  // What referred to the page by number still finds the changed page.
  auto* outline = static_cast<TkvPDDictionary*>(reopened.Object(6));
  auto* dest = static_cast<TkvPDArray*>(outline->Lookup("Dest"));
  // Pointers are compared: the destination must resolve to the very dictionary the page uses, not
  // to an equal copy.
  EXPECT_EQ(dest->Get(0), reopened.Document().Page(1)->Dict());
  auto* annot = static_cast<TkvPDDictionary*>(reopened.Object(5));
  EXPECT_EQ(annot->Lookup("P"), reopened.Document().Page(1)->Dict());
}

TEST(IncrementalSaveTest, NewObjectsGetNumbersAfterTheFilesOwn) {
  // Without an Info dictionary the document makes one, numbered after the file's objects.
  std::string original = OnePageDocument("/MediaBox [0 0 10 10]").Build();
  OpenedPdf source(original);
  std::string saved = Save(source.Document(), true);
  std::string appended = Appended(saved, original);
  EXPECT_NE(appended.find("\r\n4 0 obj\r\n<</Producer"), std::string::npos) << appended;
  // The new object 4 raises /Size to 5, and the trailer has to name it, as the original had no
  // /Info entry to carry over.
  EXPECT_NE(LastTrailer(saved).find("/Size 5 "), std::string::npos) << LastTrailer(saved);
  EXPECT_NE(LastTrailer(saved).find("/Info 4 0 R"), std::string::npos) << LastTrailer(saved);
  OpenedPdf reopened(saved);
  EXPECT_EQ(reopened.Document().PageCount(), 1);
}

TEST(IncrementalSaveTest, NothingChangedKeepsTheFilesNewestSection) {
  std::string original = Original();
  TkvMemoryDataStream data(original);
  TkvPDBaseDoc doc;  // no document wrapper: nothing touches the Info dictionary
  doc.Open(&data, "");
  TkvMemoryDataStream output;
  TkvPDSaveOptions options;
  options.Incremental = true;
  TkvPDWriter(doc, options, nullptr, 4).Write(&output);
  std::string saved(output.Bytes().begin(), output.Bytes().end());

  ASSERT_EQ(saved.compare(0, original.size(), original), 0);
  // The leading space keeps "endobj" from matching, so only an object header would be found.
  EXPECT_EQ(Appended(saved, original).find(" obj"), std::string::npos);
  // The last startxref still gives the original offset, which shows that no new section was made
  // for an empty set of changes.
  EXPECT_EQ(StartXRefOf(saved), StartXRefOf(original));
  OpenedPdf reopened(saved);
  EXPECT_EQ(reopened.Document().PageCount(), 1);
}

TEST(IncrementalSaveTest, ObjectsFromObjectStreamsAreAppendedAsPlainObjects) {
  // Catalog 1 and page tree 2 stored plainly, the page (3) inside object stream 10, and a
  // cross-reference stream (20) instead of a table.
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>";
  PdfBuilder pdf;
  // The object stream begins with the pair "3 0 ", meaning object 3 at offset 0. That header is
  // four bytes long, hence /First 4.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Stream(10, "/Type /ObjStm /N 1 /First 4", "3 0 " + page);
  std::string body = pdf.Body();
  // Packs one seven-byte entry for /W [1 4 2]: a byte of type, four bytes of field2 and two of
  // field3, high byte first. For example, entry(2, 10, 0) gives 02 00 00 00 0A 00 00.
  auto entry = [](int type, long field2, int field3) {
    std::string bytes(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(field2 >> shift);
    return bytes + static_cast<char>(field3 >> 8) + static_cast<char>(field3);
  };
  // The order must follow /Index: objects 0 to 3, then 10, then 20. Object 3 has type 2, index 0
  // within stream 10; the others in use have file offsets. Object 20 is written straight after the
  // body, so its offset is the body's size.
  std::string entries = entry(0, 0, 65535) + entry(1, pdf.Offset(1), 0) +
                        entry(1, pdf.Offset(2), 0) + entry(2, 10, 0) + entry(1, pdf.Offset(10), 0) +
                        entry(1, static_cast<long>(body.size()), 0);
  // /Index holds pairs of first number and count, six entries in all, so /Length comes to 42. The
  // startxref value is the offset of object 20 itself.
  std::string original =
      body + "20 0 obj\n<< /Type /XRef /Size 21 /W [1 4 2] /Index [0 4 10 1 20 1] /Root 1 0 R " +
      "/Length " + std::to_string(entries.size()) + " >>\nstream\n" + entries +
      "\nendstream\nendobj\nstartxref\n" + std::to_string(body.size()) + "\n%%EOF\n";

  OpenedPdf source(original);
  Rotate(source, 3);
  std::string saved = Save(source.Document(), true);
  EXPECT_NE(Appended(saved, original).find("\r\n3 0 obj\r\n<<"), std::string::npos);
  // The appended section is a plain table with a trailer, yet its /Prev leads to a cross-reference
  // stream; reopening below proves that the mixed chain can be read.
  EXPECT_NE(LastTrailer(saved).find("/Prev " + std::to_string(body.size())), std::string::npos);
  OpenedPdf reopened(saved);
  EXPECT_EQ(reopened.Document().Page(1)->Rotate(), 90);
}

TEST(IncrementalSaveTest, AnEncryptedFileKeepsItsEncryption) {
  TkvPDPermissions permissions = EncryptionPermissions("user", "owner", true);
  // A full save produces the encrypted starting file. The temporary OpenedPdf lives until the end
  // of this statement, so its document is valid throughout the save.
  std::string original = Save(OpenedPdf(Original()).Document(), false, &permissions);
  OpenedPdf source(original, "user");
  // Reached through the catalog rather than by number, so the test does not depend on how the full
  // save numbered the objects.
  auto* outline =
      static_cast<TkvPDDictionary*>(source.Document().Catalog()->Dict()->Lookup("Outlines"));
  auto* item = static_cast<TkvPDDictionary*>(outline->Lookup("First"));
  item->SetValue("Title", std::make_unique<TkvPDString>("Changed title", false));
  // No permissions are passed: setting them again before an incremental save is what the next test
  // expects to be refused.
  std::string saved = Save(source.Document(), true);

  std::string appended = Appended(saved, original);
  EXPECT_EQ(appended.find("Changed title"), std::string::npos) << "strings stay encrypted";
  EXPECT_EQ(appended.find("/Encrypt <<"), std::string::npos);
  for (const char* password : {"user", "owner"}) {
    OpenedPdf reopened(saved, password);
    auto* first = static_cast<TkvPDDictionary*>(
        static_cast<TkvPDDictionary*>(reopened.Document().Catalog()->Dict()->Lookup("Outlines"))
            ->Lookup("First"));
    // A title is document text: an encrypted file stores it as UTF-16.
    EXPECT_EQ(static_cast<TkvPDString*>(first->Lookup("Title"))->WideTextValue(), u"Changed title");
    // PDF's standard encryption derives its key from the first file identifier, so a changed one
    // would make the kept strings and streams unreadable.
    EXPECT_EQ(reopened.Base().FileID(0), source.Base().FileID(0));
  }
}

TEST(IncrementalSaveTest, EncryptionSettingsNeedAFullSave) {
  OpenedPdf source(Original());
  TkvPDPermissions permissions = EncryptionPermissions("user", "owner", true);
  source.Document().SetSecurity(permissions, "");
  TkvMemoryDataStream output;
  TkvPDSaveOptions options;
  options.Incremental = true;
  EXPECT_THROW(TkvPDWriter::Save(source.Document(), &output, options), ExIncrementalEncryption);
  // The refusal has to come before the first byte is written, so the output is not left holding
  // part of a file.
  EXPECT_EQ(output.Size(), 0);
}
