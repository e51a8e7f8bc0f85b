#pragma once

#include <cstdint>
#include <string>

#include "filters/EncryptionSettings.h"
#include "streams/EncodeIntf.h"

// The encrypting side of the standard security handler: makes the file identifier, O,
// U and P of a document to be saved encrypted, and encrypts object data with the keys.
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

  const std::string& FileID() const { return FFileID; }
  const std::string& O() const { return FO; }
  const std::string& U() const { return FU; }
  int32_t P() const { return FP; }
  TkvPDFEncryptionLevel Level() const { return FLevel; }
  int KeyBytes() const { return FKeyBytes; }

 private:
  static int32_t PFromPermissions(TkvUserPermissions permissions, bool revision3);

  TkvPDFEncryptionLevel FLevel;
  int FKeyBytes;
  std::string FFileID;
  std::string FO;
  std::string FU;
  int32_t FP;
  std::string FKey;
  TkvStream* FTarget = nullptr;
  int32_t FObjNum;
  int32_t FGenNum;
};
