#include "writer/PDObjectWriter.h"

#include <array>

#include "base/CodePage.h"
#include "document/PDBaseDoc.h"
#include "objects/HexDigits.h"
#include "objects/PDString.h"
#include "streams/Stream.h"
#include "writer/PDOutputEncryption.h"
#include "writer/PDOutputXRef.h"
#include "writer/PDStreamData.h"

namespace {

// The document-information texts an encrypted copy stores as Unicode.
bool IsInfoText(std::string_view key) {
  static constexpr std::array<std::string_view, 6> kKeys = {"Author",   "Title",   "Keywords",
                                                            "Producer", "Creator", "Subject"};
  for (std::string_view info : kKeys) {
    if (key == info) return true;
  }
  return false;
}

std::string HexForm(std::string_view bytes) {
  std::string form = "<";
  form.reserve(bytes.size() * 2 + 2);
  for (unsigned char c : bytes) AppendHexByte(form, c);
  return form + ">";
}

}  // namespace

TkvPDObjectWriter::TkvPDObjectWriter(TkvPDBaseDoc& doc, TkvStream& target, TkvPDOutputXRef& table,
                                     TkvPDOutputEncryption* encryption, bool renumbered)
    : FDoc(doc), FTarget(target), FTable(table), FEncryption(encryption), FRenumbered(renumbered) {}

void TkvPDObjectWriter::Assign(const TkvPDBaseObject& object, const TkvPDObjectId& id) {
  FIds[&object] = id;
}

TkvPDObjectId TkvPDObjectWriter::IdOf(const TkvPDBaseObject& object) const {
  auto it = FIds.find(&object);
  return it == FIds.end() ? TkvPDObjectId{} : it->second;
}

void TkvPDObjectWriter::Write(TkvPDBaseObject& object, bool encrypted) {
  FCurrent = &object;
  FCurrentId = IdOf(object);
  FCurrentEncryption = encrypted ? FEncryption : nullptr;
  FTable.Add(FCurrentId.Number, FTarget.GetPosition(), FCurrentId.Generation);
  object.WriteTo(&FTarget, this);
  FCurrent = nullptr;
}

TkvPDObjectId TkvPDObjectWriter::IndirectId(const TkvPDBaseObject& object) {
  return &object == FCurrent ? FCurrentId : TkvPDObjectId{};
}

TkvPDObjectId TkvPDObjectWriter::ReferenceTarget(int32_t number, int32_t generation) {
  if (!FRenumbered) return {number, generation};
  // Objects that could not be read, or do not exist, were not written: null stands for them.
  TkvPDBaseObject* target = FDoc.GetObject(number);
  return target ? IdOf(*target) : TkvPDObjectId{};
}

std::string TkvPDObjectWriter::StringForm(const TkvPDString& string, std::string_view key) {
  if (!FCurrentEncryption) return string.PlainForm();
  std::string bytes = IsInfoText(key) ? AsUnicodeText(string.Bytes()) : string.Bytes();
  return HexForm(FCurrentEncryption->Encrypt(std::move(bytes), FCurrentId));
}

TkvPDStreamBody TkvPDObjectWriter::StreamBody(TkvPDStream& stream) {
  return TkvPDStreamData::Prepare(stream, FCurrentEncryption, FCurrentId, FCompression);
}

std::string TkvPDObjectWriter::AsUnicodeText(const std::string& bytes) {
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB\xBF")) return bytes;
  std::string unicode = "\xFE\xFF";
  for (char16_t unit : CodePage::SystemToWide(bytes)) {
    unicode += static_cast<char>(unit >> 8);
    unicode += static_cast<char>(unit & 0xFF);
  }
  return unicode;
}
