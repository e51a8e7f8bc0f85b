// Encrypted files made by qpdf (a test-time tool): passwords, permissions, decryption.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PdfBuilder.h"
#include "TestSupport.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/FileDataStream.h"
#include "streams/MemoryDataStream.h"

namespace {

namespace fs = std::filesystem;

bool HaveQpdf() {
  return std::system("qpdf --version > /dev/null 2>&1") == 0;
}

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir() : FPath(fs::temp_directory_path() / ("orvex-test-" + std::to_string(::getpid()))) {
    fs::create_directories(FPath);
  }
  ~TempDir() { fs::remove_all(FPath); }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

 private:
  fs::path FPath;
};

// A one-page document with strings in its Info dictionary, a content stream and an XMP
// metadata stream.
std::string Original() {
  return OnePageDocument("/MediaBox [0 0 200 200] /Contents 4 0 R")
      .Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>")
      .Stream(4, "", "BT /F1 12 Tf 10 10 Td (Secret text) Tj ET")
      .Object(5, "<< /Title (A title) /Author <FEFF00C9> /Keywords (k1 k2) >>")
      .Stream(6, "/Type /Metadata /Subtype /XML", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")
      .Build("/Root 1 0 R /Info 5 0 R");
}

bool RunCommand(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

struct Opened {
  Opened(const std::string& path, const std::string& password)
      : File(path, TkvFileDataStream::TkvFileMode::fmOpenRead) {
    Document.SetSecurity(TkvPDPermissions{}, password);
    Document.Open(&File);
  }
  TkvFileDataStream File;
  TkvPDDocument Document;
};

// An object's value as text, strings by their bytes (decryption always gives literal
// strings, whatever form the original had).
std::string Canonical(TkvPDBaseObject& object) {
  if (object.IsString()) return "<" + static_cast<TkvPDString&>(object).Bytes() + ">";
  if (object.IsArray()) {
    auto& array = static_cast<TkvPDArray&>(object);
    std::string out = "[";
    for (int i = 0; i < array.Count(); ++i) out += Canonical(*array.GetNF(i)) + " ";
    return out + "]";
  }
  if (object.IsDictionary()) {
    auto& dict = static_cast<TkvPDDictionary&>(object);
    std::string out = "<<";
    for (int i = 0; i < dict.Count(); ++i)
      out += dict.KeyAt(i) + " " + Canonical(*dict.ValueAtNF(i)) + " ";
    return out + ">>";
  }
  return TestSupport::Serialise(object);
}

// Every object from 1 up as text, with the streams' decoded bytes.
std::vector<std::string> AllObjects(TkvPDBaseDoc& doc, int count) {
  std::vector<std::string> out;
  for (int number = 1; number <= count; ++number) {
    TkvPDBaseObject* object = doc.GetObject(number);
    if (!object || object->IsDictionaryOfType("Encrypt")) {
      out.push_back("-");
    } else if (object->IsStream()) {
      out.push_back(static_cast<TkvPDStream*>(object)->ReadAll());
    } else {
      out.push_back(Canonical(*object));
    }
  }
  return out;
}

struct QpdfCase {
  std::string Method;    // qpdf's key length and options: RC4, AES-128 or AES-256
  std::string User;      // may be empty
  std::string Restrict;  // qpdf permission options
  TkvPDPermissions Expected;
};

TkvPDPermissions Grant(bool print, bool highRes, bool modify, bool copy, bool annotate, bool fill,
                       bool access, bool assemble) {
  TkvPDPermissions p;
  p.AllowPrint = print;
  p.AllowHighResPrint = highRes;
  p.AllowModify = modify;
  p.AllowCopy = copy;
  p.AllowAnnotation = annotate;
  p.AllowFormFill = fill;
  p.AllowAccessibility = access;
  p.AllowDocAssembly = assemble;
  return p;
}

bool SamePermissions(const TkvPDPermissions& a, const TkvPDPermissions& b) {
  return a.AllowPrint == b.AllowPrint && a.AllowHighResPrint == b.AllowHighResPrint &&
         a.AllowModify == b.AllowModify && a.AllowCopy == b.AllowCopy &&
         a.AllowAnnotation == b.AllowAnnotation && a.AllowFormFill == b.AllowFormFill &&
         a.AllowAccessibility == b.AllowAccessibility && a.AllowDocAssembly == b.AllowDocAssembly;
}

class QpdfEncryptionTest : public testing::TestWithParam<QpdfCase> {};

TEST_P(QpdfEncryptionTest, OpensWithEitherPasswordAndDecrypts) {
  if (!HaveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  const QpdfCase& c = GetParam();
  TempDir dir;
  std::string source = dir.File("source.pdf"), plain = dir.File("plain.pdf"),
              encrypted = dir.File("encrypted.pdf");
  {
    std::ofstream out(source, std::ios::binary);
    out << Original();
  }
  std::string common = "qpdf --static-id --object-streams=disable ";
  std::string options =
      "--allow-weak-crypto --encrypt '" + c.User + "' owner " + c.Method + " " + c.Restrict + " --";
  ASSERT_TRUE(RunCommand(common + options + " " + source + " " + encrypted));
  // The reference is qpdf's own decryption: it keeps what encrypting added (the AES-256
  // extension level in the catalog).
  ASSERT_TRUE(RunCommand(common + "--decrypt --password=owner " + encrypted + " " + plain));

  Opened reference(plain, "");
  int count = reference.Document.LastObjectNumber();
  std::vector<std::string> expected = AllObjects(*reference.Document.BaseDoc(), count);

  Opened asUser(encrypted, c.User);
  EXPECT_TRUE(asUser.Document.Encrypted());
  EXPECT_FALSE(asUser.Document.BaseDoc()->OwnerAccess());
  EXPECT_TRUE(SamePermissions(asUser.Document.Permissions(), c.Expected));
  EXPECT_EQ(AllObjects(*asUser.Document.BaseDoc(), count), expected);
  EXPECT_EQ(asUser.Document.DocInfo()->Title(), "A title");

  Opened asOwner(encrypted, "owner");
  EXPECT_TRUE(asOwner.Document.BaseDoc()->OwnerAccess());
  EXPECT_TRUE(SamePermissions(asOwner.Document.Permissions(),
                              Grant(true, true, true, true, true, true, true, true)));
  EXPECT_EQ(AllObjects(*asOwner.Document.BaseDoc(), count), expected);

  EXPECT_THROW(Opened(encrypted, "wrong"), ExPasswordRequired);
  if (!c.User.empty()) {
    EXPECT_THROW(Opened(encrypted, ""), ExPasswordRequired);
  }
}

const TkvPDPermissions kAll = Grant(true, true, true, true, true, true, true, true);

INSTANTIATE_TEST_SUITE_P(
    Qpdf, QpdfEncryptionTest,
    testing::Values(QpdfCase{"40", "", "", kAll},
                    QpdfCase{"40", "user", "--print=n --modify=n",
                             Grant(false, true, false, true, true, true, true, true)},
                    QpdfCase{"128 --use-aes=n", "", "", kAll},
                    QpdfCase{"128 --use-aes=n", "user", "--print=low --modify=none --extract=n",
                             Grant(true, false, false, false, false, false, true, false)},
                    QpdfCase{"128 --use-aes=n --force-V4", "user", "", kAll},
                    QpdfCase{"128 --use-aes=y", "", "", kAll},
                    QpdfCase{"128 --use-aes=y", "user", "--cleartext-metadata --print=none",
                             Grant(false, false, true, true, true, true, true, true)},
                    QpdfCase{"256", "", "", kAll},
                    QpdfCase{"256", "user", "--modify=none",
                             Grant(true, true, false, true, false, false, true, false)},
                    QpdfCase{"256", "user", "--cleartext-metadata", kAll},
                    QpdfCase{"256 --force-R5", "user", "", kAll}),
    [](const auto& info) {
      const QpdfCase& c = info.param;
      return TestSupport::CaseName(
          info.index, c.Method + " " + (c.User.empty() ? "" : "user " + c.User + " ") + c.Restrict);
    });

TEST(EncryptedDocumentTest, OtherSecurityHandlersAreRefusedWithAClearError) {
  std::string file = OnePageDocument()
                         .Object(9, "<< /Filter /Adobe.PubSec /V 4 /R 4 >>")
                         .Build("/Root 1 0 R /Encrypt 9 0 R");
  TkvMemoryDataStream data{std::string_view(file)};
  TkvPDDocument document;
  EXPECT_THROW(document.Open(&data), ExUnsupportedEncryption);
  std::string unknownMethod =
      OnePageDocument()
          .Object(9,
                  "<< /Filter /Standard /V 4 /R 4 /CF << /StdCF << /CFM /XYZ >> >> "
                  "/StmF /StdCF /StrF /StdCF /O <00> /U <00> /P -4 >>")
          .Build("/Root 1 0 R /Encrypt 9 0 R");
  TkvMemoryDataStream unknown{std::string_view(unknownMethod)};
  TkvPDDocument other;  // declared after its data, which must outlive it
  EXPECT_THROW(other.Open(&unknown), ExUnsupportedEncryption);
}

TEST(EncryptedDocumentTest, CorpusFileOpensWithEitherPassword) {
  std::string path = TestSupport::CorpusFile("libreoffice-writer-password.pdf");
  if (path.empty()) GTEST_SKIP() << "corpus absent";
  EXPECT_THROW(Opened(path, ""), ExPasswordRequired);
  Opened user(path, "openpassword");
  EXPECT_FALSE(user.Document.BaseDoc()->OwnerAccess());
  EXPECT_FALSE(user.Document.Permissions().AllowDocAssembly);
  EXPECT_EQ(user.Document.DocInfo()->Creator(), "Writer");
  Opened owner(path, "permissionpassword");
  EXPECT_TRUE(owner.Document.BaseDoc()->OwnerAccess());
  EXPECT_EQ(owner.Document.PageCount(), 1);
}

}  // namespace
