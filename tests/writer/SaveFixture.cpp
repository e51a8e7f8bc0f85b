/*
 * Lets the writer tests open, save and inspect PDF files held in memory, and gives them scratch
 * folders on disk. A test typically opens bytes, changes objects, saves to a string, then searches
 * that string or opens it again. The text helpers read the last classic cross-reference table and
 * trailer, so after an incremental save they see the newest section.
 */
#include "SaveFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"

#include "document/PDBaseDoc.h"
#include "objects/PDDictionary.h"
#include "writer/PDWriter.h"

// The password is set before Open, which needs it to read an encrypted file.
OpenedPdf::OpenedPdf(const std::string& bytes, const std::string& password) : FData(bytes) {
  FDocument.SetSecurity(TkvPDPermissions{}, password);
  FDocument.Open(&FData);
}

TkvPDBaseObject* OpenedPdf::Object(int number) {
  return Base().GetObject(number);
}

TkvPDDictionary* OpenedPdf::Trailer() {
  return Base().Trailer();
}

// With null permissions the document keeps the security settings it has; otherwise they are
// replaced before writing.
std::string Save(TkvPDDocument& document, bool incremental, const TkvPDPermissions* permissions) {
  if (permissions) document.SetSecurity(*permissions, "");
  TkvMemoryDataStream output;
  TkvPDSaveOptions options;
  options.Incremental = incremental;
  TkvPDWriter::Save(document, &output, options);
  return std::string(output.Bytes().begin(), output.Bytes().end());
}

TkvPDPermissions EncryptionPermissions(const std::string& user, const std::string& owner,
                                       bool use128Bit) {
  TkvPDPermissions permissions;
  permissions.EncryptionEnabled = true;
  permissions.UserPassword = user;
  permissions.OwnerPassword = owner;
  permissions.Use128Bit = use128Bit;
  permissions.AllowPrint = true;
  permissions.AllowCopy = true;
  return permissions;
}

std::string ObjectText(const std::string& file, int number) {
  // The leading line end keeps the "xref" inside "startxref" from matching.
  size_t table = file.rfind("\r\nxref\r\n");
  if (table == std::string::npos) return {};
  // Subsections: "first count" lines, then count entries of 20 bytes.
  size_t at = table + 8;
  while (at < file.size() && file.compare(at, 7, "trailer") != 0) {
    size_t lineEnd = file.find("\r\n", at);
    int first = 0, count = 0;
    if (std::sscanf(file.c_str() + at, "%d %d", &first, &count) != 2) return {};
    at = lineEnd + 2;
    if (number >= first && number < first + count) {
      // An entry's first ten characters are its offset. In a subsection "0 6", object 4 has its
      // entry 80 bytes after the first.
      long long offset = std::stoll(file.substr(at + static_cast<size_t>(number - first) * 20, 10));
      // The object's number must stand at that offset, otherwise the entry does not lead to it and
      // the result is empty.
      std::string header = std::to_string(number) + " ";
      if (file.compare(static_cast<size_t>(offset), header.size(), header) != 0) return {};
      size_t body = file.find("obj\r\n", static_cast<size_t>(offset)) + 5;
      return file.substr(body, file.find("\r\nendobj", body) - body);
    }
    // Skips this subsection's entries to reach the next "first count" line or the trailer.
    at += static_cast<size_t>(count) * 20;
  }
  return {};
}

std::string LastTrailer(const std::string& file) {
  size_t at = file.rfind("trailer\r\n");
  if (at == std::string::npos) return {};
  at += 9;
  return file.substr(at, file.find("\r\nstartxref", at) - at);
}

TempFolder::TempFolder() {
  // Process id and counter together keep folders apart, both between test programs running at once
  // and within one of them.
  static std::atomic<int> counter{0};
  FPath = (std::filesystem::temp_directory_path() /
           ("orvex-writer-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
              .string();
  // A crashed run with the same process id may have left a folder of this name.
  std::filesystem::remove_all(FPath);
  std::filesystem::create_directories(FPath);
}

TempFolder::~TempFolder() {
  // The error-code overloads keep the destructor from throwing. Owner permissions are added first,
  // since a test may have removed them from the folder.
  std::error_code error;
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(FPath, error);
}

std::string TempFolder::Path(const std::string& name) const {
  return FPath + "/" + name;
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FPath)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, and tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of the statement, so the bytes can be read back at
  // once.
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
  return TestSupport::ReadFile(Path(name));
}
