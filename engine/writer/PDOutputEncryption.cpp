#include "writer/PDOutputEncryption.h"

#include "document/PDBaseDoc.h"
#include "objects/HexDigits.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDString.h"

namespace {

std::unique_ptr<TkvPDString> HexString(std::string_view bytes) {
  std::string digits;
  digits.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) AppendHexByte(digits, c);
  return std::make_unique<TkvPDString>(std::move(digits), true);
}

}  // namespace

bool TkvPDOutputEncryption::CanWrite(TkvPDFEncryptionLevel level) {
  switch (level) {
    case TkvPDFEncryptionLevel::el40Bit:
    case TkvPDFEncryptionLevel::el128Bit:
    case TkvPDFEncryptionLevel::elAES128Bit:
    case TkvPDFEncryptionLevel::elAES256Bit:
      return true;
    default:
      return false;
  }
}

std::unique_ptr<TkvPDOutputEncryption> TkvPDOutputEncryption::Fresh(
    const TkvEncryptionSettings& settings, const std::string& documentText) {
  std::unique_ptr<TkvPDOutputEncryption> encryption(new TkvPDOutputEncryption());
  encryption->FEncrypt = std::make_unique<TkvEncrypt>(nullptr, 0, 0, settings, documentText);
  return encryption;
}

std::unique_ptr<TkvPDOutputEncryption> TkvPDOutputEncryption::OfFile(TkvPDBaseDoc& doc) {
  std::unique_ptr<TkvPDOutputEncryption> encryption(new TkvPDOutputEncryption());
  encryption->FDoc = &doc;
  return encryption;
}

std::string TkvPDOutputEncryption::Encrypt(std::string bytes, const TkvPDObjectId& id) {
  if (!FEncrypt) return FDoc->EncryptForFile(std::move(bytes), id.Number, id.Generation, nullptr);
  FEncrypt->SetObject(id.Number, id.Generation);
  return FEncrypt->EncryptBytes(std::move(bytes));
}

std::string TkvPDOutputEncryption::EncryptStream(std::string bytes, const TkvPDObjectId& id,
                                                 const TkvPDDictionary& dict) {
  if (!FEncrypt) return FDoc->EncryptForFile(std::move(bytes), id.Number, id.Generation, &dict);
  if (!FEncrypt->EncryptMetadata() && dict.IsDictionaryOfType("Metadata")) return bytes;
  return Encrypt(std::move(bytes), id);
}

std::unique_ptr<TkvPDDictionary> TkvPDOutputEncryption::EncryptDictionary() const {
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add("Filter", std::make_unique<TkvPDName>("Standard"));
  dict->Add("V", std::make_unique<TkvPDInteger>(FEncrypt->Version()));
  dict->Add("R", std::make_unique<TkvPDInteger>(FEncrypt->Revision()));
  // Written for 40 bits too: a reader takes a missing /Length as 40 whatever the revision.
  dict->Add("Length", std::make_unique<TkvPDInteger>(FEncrypt->LengthBits()));
  if (FEncrypt->Version() >= 4) AddCryptFilters(*dict);
  dict->Add("O", HexString(FEncrypt->O()));
  dict->Add("U", HexString(FEncrypt->U()));
  if (FEncrypt->Level() == TkvPDFEncryptionLevel::elAES256Bit) {
    dict->Add("OE", HexString(FEncrypt->OE()));
    dict->Add("UE", HexString(FEncrypt->UE()));
    dict->Add("Perms", HexString(FEncrypt->Perms()));
  }
  dict->Add("P", std::make_unique<TkvPDInteger>(FEncrypt->P()));
  return dict;
}

void TkvPDOutputEncryption::AddCryptFilters(TkvPDDictionary& dict) const {
  // One standard crypt filter for strings and streams alike.
  bool aes256 = FEncrypt->Method() == TkvCryptMethod::cmAESV3;
  auto filter = std::make_unique<TkvPDDictionary>(nullptr);
  filter->Add("Type", std::make_unique<TkvPDName>("CryptFilter"));
  filter->Add("CFM", std::make_unique<TkvPDName>(aes256 ? "AESV3" : "AESV2"));
  filter->Add("AuthEvent", std::make_unique<TkvPDName>("DocOpen"));
  filter->Add("Length", std::make_unique<TkvPDInteger>(FEncrypt->KeyBytes()));
  auto filters = std::make_unique<TkvPDDictionary>(nullptr);
  filters->Add("StdCF", std::move(filter));
  dict.Add("CF", std::move(filters));
  dict.Add("StmF", std::make_unique<TkvPDName>("StdCF"));
  dict.Add("StrF", std::make_unique<TkvPDName>("StdCF"));
  if (!FEncrypt->EncryptMetadata()) {
    dict.Add("EncryptMetadata", std::make_unique<TkvPDBoolean>(false));
  }
}

std::unique_ptr<TkvPDArray> TkvPDOutputEncryption::FileIdentifier() const {
  auto id = std::make_unique<TkvPDArray>(nullptr);
  id->Add(HexString(FEncrypt->FileID()));
  id->Add(HexString(FEncrypt->FileID()));
  return id;
}

int TkvPDOutputEncryption::MinimumVersion() const {
  // 128-bit RC4 keys (revision 3) came with PDF 1.4, AES-128 with 1.6, AES-256 with 1.7
  // (extension level 3).
  if (!FEncrypt) return 0;
  switch (FEncrypt->Level()) {
    case TkvPDFEncryptionLevel::el40Bit:
      return 0;
    case TkvPDFEncryptionLevel::el128Bit:
      return 4;
    case TkvPDFEncryptionLevel::elAES128Bit:
      return 6;
    default:
      return 7;
  }
}
