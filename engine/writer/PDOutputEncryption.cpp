#include "writer/PDOutputEncryption.h"

#include "document/PDBaseDoc.h"
#include "objects/HexDigits.h"
#include "objects/PDArray.h"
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
  if (!FEncrypt) return FDoc->EncryptForFile(std::move(bytes), id.Number, id.Generation);
  FEncrypt->SetObject(id.Number, id.Generation);
  return FEncrypt->EncryptBytes(std::move(bytes));
}

std::unique_ptr<TkvPDDictionary> TkvPDOutputEncryption::EncryptDictionary() const {
  bool revision3 = FEncrypt->Level() != TkvPDFEncryptionLevel::el40Bit;
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add("Filter", std::make_unique<TkvPDName>("Standard"));
  dict->Add("V", std::make_unique<TkvPDInteger>(revision3 ? 2 : 1));
  dict->Add("R", std::make_unique<TkvPDInteger>(revision3 ? 3 : 2));
  // Written for 40 bits too: a reader takes a missing /Length as 40 whatever the revision.
  dict->Add("Length", std::make_unique<TkvPDInteger>(FEncrypt->KeyBytes() * 8));
  dict->Add("O", HexString(FEncrypt->O()));
  dict->Add("U", HexString(FEncrypt->U()));
  dict->Add("P", std::make_unique<TkvPDInteger>(FEncrypt->P()));
  return dict;
}

std::unique_ptr<TkvPDArray> TkvPDOutputEncryption::FileIdentifier() const {
  auto id = std::make_unique<TkvPDArray>(nullptr);
  id->Add(HexString(FEncrypt->FileID()));
  id->Add(HexString(FEncrypt->FileID()));
  return id;
}

int TkvPDOutputEncryption::MinimumVersion() const {
  // 128-bit keys (revision 3) came with PDF 1.4.
  if (FEncrypt && FEncrypt->Level() != TkvPDFEncryptionLevel::el40Bit) return 4;
  return 0;
}
