// Saving through the document component: status messages, the state after a save, the
// file written in place of the target only when complete.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "kvCstPDFDoc.h"
#include "objects/PDDictionary.h"
#include "writer/PDWriterExceptions.h"

namespace {

// Both pages inherit the MediaBox from the Pages node, and the second is rotated. The page checks
// below expect 2, so Kids and Count have to change together with them.
std::string TwoPages() {
  return PdfBuilder()
      .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>")
      .Object(5, "<< /Title (Two pages) >>")
      .Build("/Root 1 0 R /Info 5 0 R");
}

// A component that records its status messages and what it was asked to open after a save.
class RecordingDocument : public TkvCustomPDFDocument {
 public:
  RecordingDocument() {
    // The handler captures this, so a recorder must stay where it was built: a copied handler
    // would still append to the first object's Messages.
    OnStatusMessage = [this](TkvCustomPDFDocument&, const std::string& message) {
      Messages.push_back(message);
    };
  }
  std::vector<std::string> Messages;
  std::vector<std::string> Opened;

 protected:
  // Replaces the base class's way of opening the file, so a test only notes the path and nothing
  // is launched.
  void OpenSavedFile(const std::string& fileName) override { Opened.push_back(fileName); }
};

// Counts with a fresh component, so the number comes from the file on disk and not from what the
// saving component still holds.
int PagesIn(const std::string& path) {
  TkvCustomPDFDocument document;
  document.LoadFromFile(path);
  return document.PageCount();
}

}  // namespace

TEST(ComponentSaveTest, StatusMessagesAndTheStateAfterASave) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  RecordingDocument document;
  ASSERT_TRUE(document.LoadFromFile(folder.Path("in.pdf")));
  document.SaveToFile(folder.Path("copy.pdf"), false);

  EXPECT_EQ(document.Messages,
            (std::vector<std::string>{"Saving File " + folder.Path("copy.pdf"), "Save Complete"}));
  // A successful save closes the document, yet Filename() still names the source and not the copy.
  // That lets a caller reload with LoadFromFile(Filename()), as is done below.
  EXPECT_FALSE(document.IsLoaded());
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.Filename(), folder.Path("in.pdf")) << "what the reader opens again";
  EXPECT_TRUE(document.Opened.empty());
  EXPECT_TRUE(document.LoadFromFile(document.Filename()));
  EXPECT_EQ(document.PageCount(), 2);
  EXPECT_EQ(PagesIn(folder.Path("copy.pdf")), 2);
}

TEST(ComponentSaveTest, SavingOntoTheOpenedFileItself) {
  for (bool incremental : {false, true}) {
    // Each pass needs its own folder, because the save overwrites doc.pdf.
    TempFolder folder;
    std::string original = TwoPages();
    folder.Write("doc.pdf", original);
    TkvCustomPDFDocument document;
    document.LoadFromFile(folder.Path("doc.pdf"));
    document.SaveToFile(folder.Path("doc.pdf"), incremental);
    std::string saved = folder.Read("doc.pdf");
    // An incremental save appends, so the original bytes must remain as a prefix of the result; a
    // full save must not begin with them. One comparison covers both, as its outcome has to equal
    // the flag.
    EXPECT_EQ(saved.compare(0, original.size(), original) == 0, incremental);
    EXPECT_EQ(PagesIn(folder.Path("doc.pdf")), 2) << incremental;
    // A single name in the folder shows that no temporary file stays behind beside the target.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.pdf"});
  }
}

TEST(ComponentSaveTest, ATargetThatCannotBeCreated) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  RecordingDocument document;
  document.LoadFromFile(folder.Path("in.pdf"));
  try {
    document.SaveToFile(folder.Path("no/such/folder/out.pdf"), false);
    // FAIL returns from the test here; without it a save that throws nothing would go on to the
    // checks below.
    FAIL() << "no error";
  } catch (const EFileOpenError& error) {
    EXPECT_STREQ(error.what(), "Could not create file");
  }
  // No message at all means the target is tried before "Saving File" is announced, and the
  // document stays open for another attempt.
  EXPECT_TRUE(document.Messages.empty());
  EXPECT_TRUE(document.IsLoaded());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.pdf"});
}

TEST(ComponentSaveTest, AFailedSaveLeavesTheTargetAsItWas) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  folder.Write("out.pdf", "previous copy");
  TkvCustomPDFDocument document;
  document.LoadFromFile(folder.Path("in.pdf"));
  // Encryption cannot be changed by an incremental save: the writer refuses midway.
  document.Encryption().Enabled = true;
  EXPECT_THROW(document.SaveToFile(folder.Path("out.pdf"), true), ExIncrementalEncryption);
  // The old content survives because the output replaces the target only once complete, and the
  // folder listing shows that the partial output is removed too.
  EXPECT_EQ(folder.Read("out.pdf"), "previous copy");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdf", "out.pdf"}));
  EXPECT_TRUE(document.IsLoaded());
}

namespace {

// A copy the component encrypts at level opens with the user password only, as the file
// handler's revision, with the permissions it was given.
void CheckEncryptedCopy(TkvPDFEncryptionLevel level, int revision) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  TkvCustomPDFDocument document;
  document.LoadFromFile(folder.Path("in.pdf"));
  TkvPDFEncryptionSettings& encryption = document.Encryption();
  encryption.Enabled = true;
  encryption.Level = level;
  encryption.UserPassword = "u";
  encryption.OwnerPassword = "o";
  // AllowPrint serves as a bit index here, so the shift grants printing alone; that is why
  // AllowCopy has to read back as false.
  encryption.UserPermissions = 1 << AllowPrint;
  document.SaveToFile(folder.Path("secret.pdf"), false);

  TkvCustomPDFDocument reader;
  EXPECT_THROW(reader.LoadFromFile(folder.Path("secret.pdf")), ExPasswordRequired);
  TkvDocumentSource source;
  source.FileName = folder.Path("secret.pdf");
  // The reference is read again after the save, so the settings have to outlive the closing of the
  // document.
  source.Password = encryption.UserPassword;
  // ASSERT_TRUE leaves only this helper, so the caller still goes on to the remaining levels; the
  // revision in the message tells which one failed.
  ASSERT_TRUE(reader.LoadFromSource(source)) << revision;
  EXPECT_TRUE(reader.IsEncrypted());
  EXPECT_FALSE(reader.IsOwner());
  EXPECT_EQ(reader.PageCount(), 2);
  // The default of 0 matches none of the expected revisions, so a missing R entry fails the check.
  EXPECT_EQ(reader.Document()->BaseDoc()->EncryptDict()->LookupInt("R", 0), revision);
  EXPECT_TRUE(reader.Document()->Permissions().AllowPrint);
  EXPECT_FALSE(reader.Document()->Permissions().AllowCopy);
}

}  // namespace

TEST(ComponentSaveTest, EncryptionOfTheComponent) {
  // Each level the component offers reaches the file as its own revision of the handler.
  CheckEncryptedCopy(TkvPDFEncryptionLevel::el40Bit, 2);
  CheckEncryptedCopy(TkvPDFEncryptionLevel::el128Bit, 3);
  CheckEncryptedCopy(TkvPDFEncryptionLevel::elAES128Bit, 4);
  CheckEncryptedCopy(TkvPDFEncryptionLevel::elAES256Bit, 6);
}

TEST(ComponentSaveTest, TheSettingsDialogComesFirstAndMayCancel) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  // Cancel has to come first, since both passes share the folder: after an accepted save out.pdf
  // would exist, and the cancelled pass would count 2 names instead of 1.
  for (int result :
       {TkvCustomPDFDocument::kModalResultCancel, TkvCustomPDFDocument::kModalResultOk}) {
    RecordingDocument document;
    document.LoadFromFile(folder.Path("in.pdf"));
    document.ShowSetupDialog = true;
    TkvCustomPDFDocument* shownFor = nullptr;
    document.SetSettingsDialog([&](TkvCustomPDFDocument& bound) {
      shownFor = &bound;
      return result;
    });
    document.SaveToFile(folder.Path("out.pdf"), false);
    EXPECT_EQ(shownFor, &document);
    bool saved = result == TkvCustomPDFDocument::kModalResultOk;
    // Cancelling stops the save before its first message and leaves the document loaded; accepting
    // gives the usual two messages and closes it.
    EXPECT_EQ(document.Messages.size(), saved ? 2u : 0u);
    EXPECT_EQ(document.IsLoaded(), !saved);
    EXPECT_EQ(folder.Names().size(), saved ? 2u : 1u);
  }
}

TEST(ComponentSaveTest, OpenAfterSaveOpensTheCopy) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  RecordingDocument document;
  document.LoadFromFile(folder.Path("in.pdf"));
  document.OpenAfterSave = true;
  document.SaveToFile(folder.Path("out.pdf"), false);
  // The path handed over is that of the new copy, not of in.pdf, and it arrives exactly once.
  EXPECT_EQ(document.Opened, std::vector<std::string>{folder.Path("out.pdf")});
}

TEST(ComponentSaveTest, SavingIntoAStream) {
  TempFolder folder;
  folder.Write("in.pdf", TwoPages());
  RecordingDocument document;
  document.LoadFromFile(folder.Path("in.pdf"));
  TkvMemoryDataStream stream;
  EXPECT_TRUE(document.SaveToStream(stream, TkvPDSaveOptions{}));
  // A stream has no file name, so the first message ends right after its space.
  EXPECT_EQ(document.Messages, (std::vector<std::string>{"Saving File ", "Save Complete"}));
  // The first save has closed the document, so a second one reports false instead of throwing. It
  // must also leave the stream as it was, because the copy below is loaded from it.
  EXPECT_FALSE(document.SaveToStream(stream, TkvPDSaveOptions{})) << "not loaded any more";
  TkvCustomPDFDocument copy;
  EXPECT_TRUE(copy.LoadFromStream(stream));
  EXPECT_EQ(copy.PageCount(), 2);
}
