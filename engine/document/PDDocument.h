#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Object.h"
#include "document/PDPermissions.h"
#include "filters/EncryptionSettings.h"

class TkvDataStream;
class TkvPDBaseDoc;
class TkvPDCatalog;
class TkvPDDocInfo;
class TkvPDPage;

// The document model: opens a PDF held in a data stream, and hands out its pages,
// document information, version and permissions.
class TkvPDDocument : public TkvObject {
 public:
  TkvPDDocument();
  ~TkvPDDocument() override;
  TkvPDDocument(const TkvPDDocument&) = delete;
  TkvPDDocument& operator=(const TkvPDDocument&) = delete;

  // Remembers the password for the next Open. When permissions has encryption enabled, it
  // also makes the settings a save encrypts with (replacing earlier ones); a record without
  // encryption leaves earlier settings in place.
  void SetSecurity(const TkvPDPermissions& permissions, const std::string& password);
  // The encryption settings given for saving, or nullptr when none were given.
  const TkvEncryptionSettings* SaveEncryption() const { return FSaveEncryption.get(); }
  // Opens stream (not owned; it must outlive the document). A wrong or missing password
  // raises ExPasswordRequired; the file-structure exceptions pass through.
  void Open(TkvDataStream* stream);

  int32_t PageCount();
  // The pages that can be had through Page: those the page tree holds, at most the
  // page count. A /Count of two billion over one page gives 1.
  int32_t PagesFound();
  // Page i counted from 1, or nullptr.
  TkvPDPage* Page(int32_t i);
  TkvPDDocInfo* DocInfo() const { return FDocInfo.get(); }
  TkvPDCatalog* Catalog() const { return FCatalog.get(); }
  TkvPDBaseDoc* BaseDoc() const { return FBaseDoc.get(); }
  // The minor version of the "%PDF-1.x" header (0 when there is none).
  uint8_t Version() const { return FVersion; }
  bool Encrypted() const { return FEncrypted; }
  const TkvPDPermissions& Permissions() const { return FPermissions; }
  // The folder of predefined CMap files (the executables use "cmaps" beside the program);
  // empty, the default, means no predefined CMaps.
  void SetCMapFolder(std::string folder) { FCMapFolder = std::move(folder); }
  const std::string& CMapFolder() const { return FCMapFolder; }
  int32_t LastObjectNumber() const;
  void SetLastObjectNumber(int32_t number);

  // The version digit of a file's header: the byte 7 places after where the file's
  // first token sits inside "%PDF-1." (0..7), else fallback.
  static uint8_t DetectVersion(TkvDataStream& stream, uint8_t fallback);

 private:
  std::unique_ptr<TkvPDBaseDoc> FBaseDoc;
  std::unique_ptr<TkvPDCatalog> FCatalog;
  std::unique_ptr<TkvPDDocInfo> FDocInfo;
  uint8_t FVersion = 0;
  bool FEncrypted = false;
  TkvPDPermissions FPermissions;
  std::string FPassword;
  std::unique_ptr<TkvEncryptionSettings> FSaveEncryption;
  std::string FCMapFolder;
};
