// Every file of the shared corpus opens and reports its page count; damaged copies of some
// of them end in an opened document or an engine exception, never a crash or a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "TestSupport.h"
#include "base/PDFProcessor.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"

namespace {

struct CorpusEntry {
  std::string Name;
  int Pages;
  bool Encrypted;
};

// The text after "key": in record, up to the next comma or closing brace.
std::string Field(const std::string& record, const std::string& key) {
  size_t at = record.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  size_t begin = record.find_first_not_of(" \t\n\"", at + key.size() + 3);
  size_t end = record.find_first_of(",}\n\"", begin);
  return begin == std::string::npos ? std::string() : record.substr(begin, end - begin);
}

// The files listed in files.json with their page counts: each record between braces
// that holds a path.
std::vector<CorpusEntry> CorpusEntries() {
  std::vector<CorpusEntry> entries;
  std::string dir = TestSupport::CorpusDir();
  if (dir.empty()) return entries;
  std::string json = TestSupport::ReadFile(dir + "/files.json");
  for (size_t at = json.find("\"path\""); at != std::string::npos;
       at = json.find("\"path\"", at + 1)) {
    size_t open = json.rfind('{', at);
    size_t close = json.find("\"annotations\"", at);
    if (open == std::string::npos || close == std::string::npos) break;
    std::string record = json.substr(open, close - open);
    std::string path = Field(record, "path");
    std::string pages = Field(record, "pages");
    if (path.empty() || pages.empty()) continue;
    entries.push_back(
        {path.substr(path.rfind('/') + 1), std::stoi(pages), Field(record, "encrypted") == "true"});
  }
  return entries;
}

// Opens bytes and touches what a viewer touches first: pages, boxes, information, and
// every object up to a bound. Returns false when the engine refused the file.
bool Exercise(const std::string& bytes, const std::string& password) {
  TkvMemoryDataStream data{std::string_view(bytes)};
  TkvPDDocument document;
  document.SetSecurity(TkvPDPermissions{}, password);
  try {
    document.Open(&data);
    document.DocInfo()->Title();
    document.DocInfo()->CreationDate();
    int32_t count = std::min(document.PageCount(), 2000);
    for (int32_t i = 1; i <= count; ++i) {
      TkvPDPage* page = document.Page(i);
      if (!page) continue;
      try {
        page->MediaBox();
        page->CropBox();
        page->Rotate();
        page->Resources();
      } catch (const EPDFProcessor&) {
        // a malformed page box is reported per page
      }
    }
    int32_t objects = std::min(document.LastObjectNumber(), 20000);
    for (int32_t number = 0; number <= objects; ++number) {
      TkvPDBaseObject* object = document.BaseDoc()->GetObject(number);
      if (object && object->IsStream()) static_cast<TkvPDStream*>(object)->ReadAll(1 << 22);
    }
    return true;
  } catch (const EPDFProcessor&) {
    return false;
  }
}

std::string PasswordFor(const std::string& name) {
  return name == "libreoffice-writer-password.pdf" ? "openpassword" : "";
}

}  // namespace

TEST(CorpusTest, EveryFileOpensWithItsPageCount) {
  std::vector<CorpusEntry> entries = CorpusEntries();
  if (entries.empty()) GTEST_SKIP() << "corpus absent";
  for (const CorpusEntry& entry : entries) {
    std::string path = TestSupport::CorpusFile(entry.Name);
    if (path.empty()) continue;
    TkvMemoryDataStream data{std::string_view(TestSupport::ReadFile(path))};
    TkvPDDocument document;
    document.SetSecurity(TkvPDPermissions{}, PasswordFor(entry.Name));
    try {
      document.Open(&data);
      EXPECT_EQ(document.PageCount(), entry.Pages) << entry.Name;
      EXPECT_EQ(document.Encrypted(), entry.Encrypted) << entry.Name;
      // Only a linearized file whose page tree is lost has a count without pages.
      if (!document.Page(1)) {
        EXPECT_EQ(document.BaseDoc()->LinearizedPageCount(), entry.Pages) << entry.Name;
      }

    } catch (const EPDFProcessor& error) {
      ADD_FAILURE() << entry.Name << ": " << error.what();
    }
  }
}

TEST(CorpusTest, DamagedFilesEndCleanly) {
  const char* names[] = {"minimal-document.pdf", "libre-office-link.pdf", "pdfkit.pdf",
                         "libreoffice-writer-password.pdf"};
  std::mt19937 random(20261215);
  int tried = 0;
  for (const char* name : names) {
    std::string path = TestSupport::CorpusFile(name);
    if (path.empty()) continue;
    std::string original = TestSupport::ReadFile(path);
    std::vector<std::string> variants;
    for (int i = 1; i <= 40; ++i) variants.push_back(original.substr(0, original.size() * i / 41));
    for (int i = 0; i < 150; ++i) {
      std::string flipped = original;
      size_t at = random() % flipped.size();
      flipped[at] = static_cast<char>(flipped[at] ^ (1 + random() % 255));
      variants.push_back(std::move(flipped));
    }
    for (const std::string& bytes : variants) {
      auto start = std::chrono::steady_clock::now();
      Exercise(bytes, PasswordFor(name));
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_LT(seconds, 10.0) << name << " took too long on a damaged copy";
      ++tried;
    }
  }
  if (tried == 0) GTEST_SKIP() << "corpus absent";
}
