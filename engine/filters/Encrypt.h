#pragma once

#include <cstdint>
#include <string>

#include "filters/EncryptionSettings.h"
#include "streams/EncodeIntf.h"

// The encrypting side of the standard security handler: makes the file identifier and the
// entries of the /Encrypt dictionary of a document to be saved encrypted (O, U and P; for
// AES-256 also OE, UE and Perms), and encrypts object data with the keys: RC4 for the two
// RC4 levels, AES-128 with crypt filters (V 4, R 4, /CFM /AESV2) and AES-256 (V 5, R 6,
// /CFM /AESV3), each AES object starting with a fresh random initialisation vector.
class TkvEncrypt : public TkvEncode {
 public:
  // source: the stream EncodeTo reads (may be nullptr). documentText enters the file
  // identifier (the document's creation date).
  TkvEncrypt(TkvStream* source, int32_t objNum, int32_t genNum,
             const TkvEncryptionSettings& settings, const std::string& documentText);

  // Encrypts count bytes of data and writes them to the target stream (after a reset);
  // returns the number of bytes written.
  int Encode(const uint8_t* data, int count) override;
  // Reads count bytes from the source, encrypts them and writes them to target; returns
  // count, or 0 when anything fails.
  int EncodeTo(TkvStream* target, int count) override;
  void SetTarget(TkvStream* target) { FTarget = target; }
  void SetObject(int32_t objNum, int32_t genNum) {
    FObjNum = objNum;
    FGenNum = genNum;
  }

  // The bytes of data encrypted for the current object.
  std::string EncryptBytes(std::string data) const;
  // The bytes of data of object objNum encrypted by method with the document's file key
  // (AES with a fresh random initialisation vector); data itself for cmNone.
  static std::string EncryptBytes(TkvCryptMethod method, const std::string& fileKey, int32_t objNum,
                                  int32_t genNum, std::string data);

  const std::string& FileID() const { return FFileID; }
  const std::string& O() const { return FO; }
  const std::string& U() const { return FU; }
  // AES-256 only: the file key sealed for the owner and the user, and the permissions.
  const std::string& OE() const { return FOE; }
  const std::string& UE() const { return FUE; }
  const std::string& Perms() const { return FPerms; }
  int32_t P() const { return FP; }
  TkvPDFEncryptionLevel Level() const { return FLevel; }
  int KeyBytes() const { return FKeyBytes; }
  // What the /Encrypt dictionary records: V, R, /Length in bits, /EncryptMetadata, and
  // the method of the standard crypt filter that strings and streams use.
  int Version() const;
  int Revision() const;
  int LengthBits() const { return FKeyBytes * 8; }
  bool EncryptMetadata() const { return FEncryptMetadata; }
  TkvCryptMethod Method() const;

 private:
  static int32_t PFromPermissions(TkvUserPermissions permissions, bool revision3);
  void MakeMD5Entries(const TkvEncryptionSettings& settings);
  void MakeAES256Entries(const TkvEncryptionSettings& settings);

  TkvPDFEncryptionLevel FLevel;
  int FKeyBytes;
  bool FEncryptMetadata;
  std::string FFileID;
  std::string FO;
  std::string FU;
  std::string FOE;
  std::string FUE;
  std::string FPerms;
  int32_t FP;
  std::string FKey;
  TkvStream* FTarget = nullptr;
  int32_t FObjNum;
  int32_t FGenNum;
};
