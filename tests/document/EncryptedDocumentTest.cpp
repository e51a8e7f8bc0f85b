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

// A one-page document with strings in its Info dictionary and a content stream.
std::string Original() {
  return OnePageDocument("/MediaBox [0 0 200 200] /Contents 4 0 R")
      .Stream(4, "", "BT /F1 12 Tf 10 10 Td (Secret text) Tj ET")
      .Object(5, "<< /Title (A title) /Author <FEFF00C9> /Keywords (k1 k2) >>")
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
  std::string Bits;      // "40" or "128"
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
  ASSERT_TRUE(RunCommand(common + source + " " + plain));
  std::string options = c.Bits == "40" ? "--allow-weak-crypto --encrypt '" + c.User +
                                             "' owner 40 " + c.Restrict + " --"
                                       : "--allow-weak-crypto --encrypt '" + c.User +
                                             "' owner 128 --use-aes=n " + c.Restrict + " --";
  ASSERT_TRUE(RunCommand(common + options + " " + source + " " + encrypted));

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

INSTANTIATE_TEST_SUITE_P(
    Qpdf, QpdfEncryptionTest,
    testing::Values(QpdfCase{"40", "", "", Grant(true, true, true, true, true, true, true, true)},
                    QpdfCase{"40", "user", "--print=n --modify=n",
                             Grant(false, true, false, true, true, true, true, true)},
                    QpdfCase{"128", "", "", Grant(true, true, true, true, true, true, true, true)},
                    QpdfCase{"128", "user", "--print=low --modify=none --extract=n",
                             Grant(true, false, false, false, false, false, true, false)}),
    [](const auto& info) {
      const QpdfCase& c = info.param;
      return TestSupport::CaseName(
          info.index,
          c.Bits + " bits " + (c.User.empty() ? "" : "user " + c.User + " ") + c.Restrict);
    });

TEST(EncryptedDocumentTest, AesIsRefusedWithAClearError) {
  if (!HaveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  TempDir dir;
  std::string source = dir.File("source.pdf");
  {
    std::ofstream out(source, std::ios::binary);
    out << Original();
  }
  for (std::string bits : {"128 --use-aes=y", "256"}) {
    std::string encrypted = dir.File("aes.pdf");
    ASSERT_TRUE(RunCommand("qpdf --encrypt '' owner " + bits + " -- " + source + " " + encrypted));
    EXPECT_THROW(Opened(encrypted, ""), ExUnsupportedEncryption) << bits;
  }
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
