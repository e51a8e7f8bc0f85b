#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Object.h"
#include "document/PDCollection.h"
#include "document/PDReader.h"
#include "filters/EncryptionSettings.h"
#include "objects/PDObjectLookup.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvStream;
class TkvDataStream;

// The object store of one document: trailer, encryption state, the catalog, Info and
// Encrypt dictionaries, and every object handed out by number, which it owns.
class TkvPDBaseDoc : public TkvObject, public TkvPDObjectLookup {
 public:
  // The Producer of an Info dictionary the document makes when the file has none.
  static constexpr const char* kNewInfoProducer = "Orvex PDF READER v1.0      ";
  // Fetches nested deeper than this (through /Length references and object streams)
  // give nothing.
  static constexpr size_t kMaxFetchDepth = 32;

  TkvPDBaseDoc();
  ~TkvPDBaseDoc() override;
  TkvPDBaseDoc(const TkvPDBaseDoc&) = delete;
  TkvPDBaseDoc& operator=(const TkvPDBaseDoc&) = delete;

  // Reads the file structure of stream (not owned; it must outlive the document).
  void Open(TkvDataStream* stream, const std::string& password);

  // The object with the given number, or nullptr when it does not exist or cannot be
  // read. The document keeps ownership.
  TkvPDBaseObject* GetObject(int32_t number) override;

  TkvPDDictionary* Trailer() const { return FTrailer.get(); }
  // The catalog: the trailer's /Root, else (after the table was rebuilt) the newest
  // object typed /Catalog; raises ExBadRootObj when there is none, ExNoPageTreeObj when
  // it has no /Pages (unless the file is linearized or holds objects typed /Page: see
  // LinearizedPageCount and LoosePages).
  TkvPDDictionary* Catalog();
  int32_t CatalogNumber() const { return FCatalogNumber; }
  TkvPDDictionary* EncryptDict() const { return FEncryptDict; }
  // The Info dictionary; one is made (numbered after the last object) when the file
  // has none.
  TkvPDDictionary* Info();
  bool IsEncrypted() const { return FEncrypted; }
  // The raw bytes of the first or second string of the trailer's /ID (empty when none).
  std::string FileID(int index) const;
  uint8_t PermissionFlags() const { return FPermissionFlags; }
  // What authentication granted: real passwords, permissions and level.
  const TkvEncryptionSettings* AuthenticatedSettings() const {
    return FEncrypted ? &FAuthenticatedSettings : nullptr;
  }
  // Whether the password opened the document as its owner.
  bool OwnerAccess() const { return FOwnerAccess; }
  const std::string& Password() const { return FPassword; }
  TkvPDReader* Reader() const { return FReader.get(); }
  // Whether the cross-reference table was rebuilt by scanning the file.
  bool Repaired() const;
  // The page count (/N) of the linearization dictionary at the start of the file, or 0
  // when the file is not linearized. A linearized file whose page tree is lost still
  // tells its page count through it.
  int32_t LinearizedPageCount();
  // At most this many objects are looked at by LoosePages.
  static constexpr int32_t kMaxLoosePageScan = 1 << 18;
  // The object numbers of the objects typed /Page, in the order they stand in the file (an
  // object in an object stream where its stream stands): the pages of a file whose page
  // tree is lost. Objects that cannot be read are passed over.
  std::vector<int32_t> LoosePages();

  // Takes a new object into the document and caches it under its number.
  void AddObject(std::unique_ptr<TkvPDBaseObject> object);
  // Whether the catalog, Info or Encrypt dictionary, or the cached object, with this
  // number has been written during the current save.
  bool IsObjectWritten(int32_t number) const;

  // The bytes of a string of object objNum decrypted with the document key.
  std::string DecryptString(const std::string& bytes, int32_t objNum, int32_t genNum);
  // A stream that decrypts the stored data of stream object objNum with the method its
  // dictionary calls for; it takes over raw. raw itself when the stream is not encrypted.
  TkvStream* WrapForDecryption(TkvStream* raw, const TkvPDDictionary& dict, int32_t objNum,
                               int32_t genNum);

  // For the save path: every numbered object the document holds (fetched or added), each
  // once. What was changed since the document was opened is among them.
  std::vector<TkvPDBaseObject*> HeldObjects();
  // The bytes of a string (stream: nullptr) or of the data of the stream with dictionary
  // stream, of object objNum, encrypted with the document key by the method the file uses
  // for them, as the file itself stores them (an incremental save keeps the file's
  // encryption).
  std::string EncryptForFile(std::string bytes, int32_t objNum, int32_t genNum,
                             const TkvPDDictionary* stream) const;

 private:
  TkvPDBaseObject* Adopt(std::unique_ptr<TkvPDBaseObject> object);
  void ReadEncryption();
  void Authenticate();
  TkvPDDictionary* RootOfTrailer();
  TkvPDDictionary* ScannedCatalog();
  // Takes the table's trailer again after a repair replaced it.
  void TakeTrailerAgain();
  // How the data of the stream with this dictionary is encrypted.
  TkvCryptMethod StreamMethod(const TkvPDDictionary& dict) const;

  std::unique_ptr<TkvPDReader> FReader;
  TkvPDCollection FCache;
  std::string FPassword;
  uint8_t FPermissionFlags = 0;
  std::unique_ptr<TkvPDDictionary> FTrailer;
  TkvPDDictionary* FCatalog = nullptr;
  int32_t FCatalogNumber = -1;
  bool FCatalogFound = false;
  int32_t FLinearizedPageCount = -1;
  TkvPDDictionary* FEncryptDict = nullptr;
  int32_t FEncryptNumber = -1;
  TkvPDDictionary* FInfo = nullptr;
  int32_t FInfoNumber = -1;
  bool FEncrypted = false;
  TkvEncryptionSettings FEncryptionSettings;
  TkvEncryptionSettings FAuthenticatedSettings;
  // Derived once when the document is opened; every object key comes from it.
  std::string FDocumentKey;
  bool FOwnerAccess = false;
  std::vector<std::unique_ptr<TkvPDBaseObject>> FFetched;
  // Numbers being fetched right now: a fetch that needs itself (a stream whose /Length
  // refers to the stream) gets nothing instead of recursing.
  std::unordered_set<int32_t> FFetching;
  // Numbers whose objects could not be read; some of them before the table was repaired.
  std::unordered_set<int32_t> FBroken;
  bool FBrokenBeforeRepair = false;
};
