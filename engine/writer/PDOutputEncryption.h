#pragma once

#include <memory>
#include <string>

#include "filters/Encrypt.h"
#include "filters/EncryptionSettings.h"
#include "objects/PDWriteContext.h"

class TkvPDArray;
class TkvPDBaseDoc;
class TkvPDDictionary;

// How a save encrypts strings and stream data. A full save encrypts afresh: a new file
// identifier, key and /Encrypt dictionary made from settings (the ones given for the save, or
// those the document was opened with). An incremental save keeps the file's encryption: what
// it appends is encrypted with the file's own key, under the file's /Encrypt and /ID.
class TkvPDOutputEncryption {
 public:
  // Whether the writer can encrypt at level: RC4 with 40- or 128-bit keys, AES with 128-
  // (revision 4) or 256-bit keys (revision 6).
  static bool CanWrite(TkvPDFEncryptionLevel level);
  // documentText enters the file identifier.
  static std::unique_ptr<TkvPDOutputEncryption> Fresh(const TkvEncryptionSettings& settings,
                                                      const std::string& documentText);
  static std::unique_ptr<TkvPDOutputEncryption> OfFile(TkvPDBaseDoc& doc);

  // The bytes of a string of the object written as id, encrypted.
  std::string Encrypt(std::string bytes, const TkvPDObjectId& id);
  // The data of a stream with dictionary dict written as id, encrypted unless the
  // encryption leaves such a stream readable (metadata kept in clear).
  std::string EncryptStream(std::string bytes, const TkvPDObjectId& id,
                            const TkvPDDictionary& dict);
  // Whether this is a fresh encryption, whose dictionary and identifier the save writes.
  bool IsFresh() const { return FEncrypt != nullptr; }
  // The /Encrypt dictionary of a fresh encryption.
  std::unique_ptr<TkvPDDictionary> EncryptDictionary() const;
  // The /ID of a fresh encryption: two equal hex strings of its file identifier.
  std::unique_ptr<TkvPDArray> FileIdentifier() const;
  // The PDF minor version the encryption needs at least.
  int MinimumVersion() const;

 private:
  TkvPDOutputEncryption() = default;
  // The standard crypt filter of AES encryption, and /StmF, /StrF, /EncryptMetadata.
  void AddCryptFilters(TkvPDDictionary& dict) const;

  std::unique_ptr<TkvEncrypt> FEncrypt;
  TkvPDBaseDoc* FDoc = nullptr;
};
