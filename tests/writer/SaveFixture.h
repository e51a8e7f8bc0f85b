#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/PDDocument.h"
#include "document/PDPermissions.h"
#include "streams/MemoryDataStream.h"
#include "writer/PDSaveOptions.h"

class TkvPDBaseObject;
class TkvPDDictionary;

// A folder of its own for a test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string FPath;
};

// A document opened from bytes held in memory, as the writer tests save it.
class OpenedPdf {
 public:
  explicit OpenedPdf(const std::string& bytes, const std::string& password = "");

  TkvPDDocument& Document() { return FDocument; }
  TkvPDBaseDoc& Base() { return *FDocument.BaseDoc(); }
  // The object with the given number (followed through the document), or nullptr.
  TkvPDBaseObject* Object(int number);
  TkvPDDictionary* Trailer();

 private:
  TkvMemoryDataStream FData;
  TkvPDDocument FDocument;
};

// The bytes of document saved with options; with encryption enabled in permissions the
// document is given those settings first.
std::string Save(TkvPDDocument& document, bool incremental = false,
                 const TkvPDPermissions* permissions = nullptr);

// Permissions that enable encryption with the given passwords and level.
TkvPDPermissions EncryptionPermissions(const std::string& user, const std::string& owner,
                                       bool use128Bit);

// The bytes between "n g obj" and "endobj" of the object at the offset the file's table gives
// (the last table of the file); empty when there is none.
std::string ObjectText(const std::string& file, int number);
// The text of the last trailer dictionary of file.
std::string LastTrailer(const std::string& file);
