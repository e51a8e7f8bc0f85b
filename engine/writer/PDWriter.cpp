/*
 * Saves a document as PDF in one of two ways. Save brings the catalog up to date and builds a
 * writer; Write wraps the output, picks the encryption and then branches. A full save walks the
 * graph from the catalog and the Info, numbering objects as they are reached and writing them as
 * they are completed; an incremental one copies the source and appends what changed. Both share
 * FTarget, FTable and FEncryption, which must be set before FObjects is built on them, and both
 * end with a trailer and the startxref offset.
 */
#include "writer/PDWriter.h"

#include <algorithm>
#include <vector>

#include "base/SecureRandom.h"
#include "document/PDBaseDoc.h"
#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "document/PDReader.h"
#include "document/PDXRef.h"
#include "document/PageTreeRestore.h"
#include "filters/EncryptionSettings.h"
#include "objects/HexDigits.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/DataStream.h"
#include "streams/StreamExceptions.h"
#include "writer/PDObjectWriter.h"
#include "writer/PDOutputEncryption.h"
#include "writer/PDOutputXRef.h"
#include "writer/PDWriteOrder.h"
#include "writer/PDWriterExceptions.h"
#include "writer/PDWriterStream.h"

namespace {

// A comment of bytes above 127 right after the header tells transfer programs that the file
// is binary.
constexpr const char* kBinaryComment = "%\xE2\xE3\xCF\xD3\r\n";

std::unique_ptr<TkvPDIndirectRef> RefTo(const TkvPDObjectId& id) {
  return std::make_unique<TkvPDIndirectRef>(id.Number, id.Generation);
}

// The trailer's /ID when it is what the key word says: an array of strings.
std::unique_ptr<TkvPDBaseObject> StoredIdentifier(const TkvPDDictionary& trailer) {
  TkvPDBaseObject* id = trailer.Lookup("ID");
  if (!id || !id->IsArray()) return nullptr;
  const auto& strings = static_cast<const TkvPDArray&>(*id);
  if (strings.Count() == 0) return nullptr;
  // One item that is not a string makes the whole identifier unusable, so nothing is returned.
  for (int i = 0; i < strings.Count(); ++i) {
    if (!strings.GetNF(i)->IsString()) return nullptr;
  }
  return id->Clone();
}

// An object the save has to append: changed since the file was read, or not in the file.
bool Changed(const TkvPDBaseObject& object, const TkvPDXRef& table) {
  if (object.Modified()) return true;
  if (object.IsStream()) {
    const TkvPDDictionary* dict = static_cast<const TkvPDStream&>(object).Dict();
    if (dict && dict->Modified()) return true;
  }
  int32_t number = object.ObjNum();
  // Numbers past the end of the table have to be caught before Entry is asked for them.
  if (number >= table.Count()) return true;
  const TkvPDXRefEntry& entry = table.Entry(number);
  return !entry.IsSet() || entry.Type == 0;
}

// What the P entry of an encrypted file lets a user do (the bit of each permission in P;
// revision 2 knows only the first four).
TkvUserPermissions UserPermissionsOfP(int32_t p, bool revision3) {
  struct Grant {
    int32_t Bit;
    TkvUserPermissionsType Permission;
  };
  static constexpr Grant kGrants[] = {{4, AllowPrint},          {8, AllowModify},
                                      {16, AllowCopy},          {32, AllowAnnotation},
                                      {256, AllowFormFill},     {512, AllowAccessibility},
                                      {1024, AllowDocAssembly}, {2048, AllowHighResPrint}};
  // Starts from every permission and takes away what P denies. With p = -5 only bit 4 is clear, so
  // AllowPrint goes and the rest stays. Without revision3, clear bits from 256 up are ignored and
  // those permissions stay granted.
  TkvUserPermissions permissions = kAllPermissions;
  for (const Grant& grant : kGrants) {
    if ((p & grant.Bit) == 0 && (revision3 || grant.Bit < 256)) {
      // Permission is a bit index here, not a mask, hence the shift.
      permissions &= static_cast<TkvUserPermissions>(~(1u << grant.Permission));
    }
  }
  return permissions;
}

std::string RandomHex(size_t bytes) {
  std::string hex;
  for (unsigned char c : SecureRandom::Bytes(bytes)) AppendHexByte(hex, c);
  return hex;
}

}  // namespace

TkvPDWriter::TkvPDWriter(TkvPDBaseDoc& doc, const TkvPDSaveOptions& options,
                         const TkvEncryptionSettings* settings, uint8_t version)
    : FDoc(doc), FOptions(options), FSettings(settings), FVersion(version) {}

TkvPDWriter::~TkvPDWriter() = default;

void TkvPDWriter::Save(TkvPDDocument& document, TkvDataStream* output,
                       const TkvPDSaveOptions& options) {
  if (!document.BaseDoc() || !document.Catalog()) return;
  document.Catalog()->Update();
  TkvPDWriter writer(*document.BaseDoc(), options, document.SaveEncryption(), document.Version());
  writer.Write(output);
}

void TkvPDWriter::Write(TkvDataStream* output) {
  if (!output) throw ExInvalidStream();
  FTarget = TkvRefPtr<TkvPDWriterStream>::Adopt(new TkvPDWriterStream(*output));
  FTable = std::make_unique<TkvPDOutputXRef>();
  FEncryptDict.reset();
  // Chosen before the header or the source's bytes go out, so a save refused for its encryption
  // has written no part of the document.
  ChooseEncryption();
  if (FOptions.Incremental) {
    WriteIncremental();
  } else {
    WriteFull();
  }
  FTarget->Flush();
}

void TkvPDWriter::ChooseEncryption() {
  FEncryption.reset();
  // Settings that are present but not enabled count as none given.
  const TkvEncryptionSettings* given = FSettings && FSettings->Enabled ? FSettings : nullptr;
  if (FOptions.Incremental) {
    if (given) throw ExIncrementalEncryption();
    if (!FDoc.IsEncrypted()) return;
    // Appended objects have to use the file's own encryption, so a level that cannot be written
    // ends the save here.
    if (!TkvPDOutputEncryption::CanWrite(FDoc.AuthenticatedSettings()->Level)) {
      throw ExUnsupportedSaveEncryption();
    }
    FEncryption = TkvPDOutputEncryption::OfFile(FDoc);
    return;
  }
  const TkvEncryptionSettings* settings = given ? given : FDoc.AuthenticatedSettings();
  if (!settings) return;
  if (!TkvPDOutputEncryption::CanWrite(settings->Level)) throw ExUnsupportedSaveEncryption();
  // Declared outside the branch because settings may point at it until the Fresh call below.
  TkvEncryptionSettings again;
  if (!given && FDoc.OwnerAccess()) {
    // Opened by its owner, the document grants everything; its users keep what its P
    // allowed them: a copy made without new settings changes no restriction.
    again = *settings;
    // A missing P reads as -1, which has all bits set, so no permission is taken away.
    again.UserPermissions = UserPermissionsOfP(FDoc.EncryptDict()->LookupInt("P", -1),
                                               settings->Level != TkvPDFEncryptionLevel::el40Bit);
    settings = &again;
  }
  // Random bytes beside the creation date make every copy's file identifier, and so its
  // key, its own: two copies saved with the same passwords do not share a key stream.
  FEncryption = TkvPDOutputEncryption::Fresh(*settings, CreationDate() + RandomHex(16));
}

// A date that is missing or not a string gives an empty string; the random part then makes up the
// whole seed of the identifier.
std::string TkvPDWriter::CreationDate() const {
  TkvPDBaseObject* date = FDoc.Info()->Lookup("CreationDate");
  return date && date->IsString() ? static_cast<TkvPDString*>(date)->TextValue() : std::string();
}

void TkvPDWriter::WriteFull() {
  TkvPDBaseObject* pages = FDoc.Catalog()->Lookup("Pages");
  // Restoring is tried only when Pages is not a dictionary. The check comes before the header is
  // written, so a refusal here leaves no partial document.
  if ((!pages || !pages->IsDictionary()) && !RestorePageTree(FDoc)) throw ExUnreadablePageTree();
  // The encryption can raise the header version but not lower it: with FVersion 3 and a minimum of
  // 4 the header says 1.4.
  int version = std::max<int>(FVersion, FEncryption ? FEncryption->MinimumVersion() : 0);
  FTarget->WriteString("%PDF-1." + std::to_string(version) + "\r\n" + kBinaryComment);
  FObjects = std::make_unique<TkvPDObjectWriter>(FDoc, *FTarget, *FTable, FEncryption.get(), true);
  FObjects->SetCompression(FOptions.Compression);
  int32_t last = 0;
  TkvPDWriteOrder order(
      FDoc,
      [&](TkvPDBaseObject& object) {
        // The number is given on reaching, not on writing: in a cycle an object is written before
        // one it refers to, and that reference already needs its number. Counting up from 0 makes
        // the catalog object 1.
        FObjects->Assign(object, {++last, 0});
      },
      [&](TkvPDBaseObject& object) { FObjects->Write(object, true); });
  order.Walk(*FDoc.Catalog());
  order.Walk(*FDoc.Info());
  if (FEncryption) {
    FEncryptDict = FEncryption->EncryptDictionary();
    FObjects->Assign(*FEncryptDict, {++last, 0});
    // Its strings (O and U) are what a reader needs to find the key: never encrypted.
    FObjects->Write(*FEncryptDict, false);
  }
  // Taken before the table is written, since startxref has to give the offset where the table
  // begins.
  int64_t startXRef = FTarget->GetPosition();
  FTable->Write(*FTarget, true);
  // Size is one more than the highest number, as object 0 counts too: with last = 7 it is 8.
  WriteTrailer(*FullTrailer(last + 1), startXRef);
}

std::unique_ptr<TkvPDDictionary> TkvPDWriter::FullTrailer(int32_t size) const {
  auto trailer = std::make_unique<TkvPDDictionary>(nullptr);
  trailer->Add("Size", std::make_unique<TkvPDInteger>(size));
  // The numbers come from the Assign calls, so the trailer can be built only after both walks and,
  // when there is one, the Encrypt dictionary.
  trailer->Add("Root", RefTo(FObjects->IdOf(*FDoc.Catalog())));
  trailer->Add("Info", RefTo(FObjects->IdOf(*FDoc.Info())));
  if (FEncryptDict) trailer->Add("Encrypt", RefTo(FObjects->IdOf(*FEncryptDict)));
  // An encrypted copy has to carry the identifier its key was made with; a plain one keeps the
  // identifier of the file it was read from, if that is usable.
  std::unique_ptr<TkvPDBaseObject> id =
      FEncryption ? FEncryption->FileIdentifier() : StoredIdentifier(*FDoc.Trailer());
  if (id) trailer->Add("ID", std::move(id));
  return trailer;
}

void TkvPDWriter::WriteIncremental() {
  // The source goes first and unaltered, so the offsets in its own cross-reference sections still
  // hold, counted from the start of the copy.
  CopySource();
  // The source may end right after its %%EOF; the line break keeps the first appended object off
  // that line.
  FTarget->WriteString("\r\n");
  FObjects = std::make_unique<TkvPDObjectWriter>(FDoc, *FTarget, *FTable, FEncryption.get(), false);
  FObjects->SetCompression(FOptions.Compression);
  FDoc.Info();
  const TkvPDXRef& table = *FDoc.Reader()->XRef();
  std::vector<TkvPDBaseObject*> changed;
  for (TkvPDBaseObject* object : FDoc.HeldObjects()) {
    if (TkvPDWriteOrder::Writable(*object) && Changed(*object, table)) changed.push_back(object);
  }
  // Objects are appended by ascending number, whatever order HeldObjects lists them in.
  std::sort(changed.begin(), changed.end(),
            [](auto* a, auto* b) { return a->ObjNum() < b->ObjNum(); });
  for (TkvPDBaseObject* object : changed) {
    // Keeping the number lets the new entry take the place of the old one, while references in the
    // copied bytes still lead to the object. A negative generation is written as 0.
    FObjects->Assign(*object, {object->ObjNum(), std::max(object->GenNum(), 0)});
    FObjects->Write(*object, true);
  }
  // With nothing appended the file's own newest section stays the one to read.
  int64_t startXRef = FDoc.Reader()->XRef()->StartXRef();
  if (!FTable->Empty()) {
    startXRef = FTarget->GetPosition();
    FTable->Write(*FTarget, false);
  }
  WriteTrailer(*IncrementalTrailer(), startXRef);
}

void TkvPDWriter::CopySource() {
  TkvDataStream* source = FDoc.Reader() ? FDoc.Reader()->Stream() : nullptr;
  if (!source) throw ExInvalidStream();
  constexpr int64_t kChunk = 1 << 20;
  // A source held in memory is written straight from there, without a buffer or a change of its
  // read position.
  if (const uint8_t* bytes = source->Memory()) {
    for (int64_t at = 0; at < source->Size(); at += kChunk) {
      // The last piece is cut to what remains: 2500000 bytes go out as 1048576, 1048576 and
      // 402848. The chunk limit also keeps the length within an int.
      FTarget->Write(bytes + at, static_cast<int>(std::min(kChunk, source->Size() - at)));
    }
    return;
  }
  std::vector<uint8_t> chunk(kChunk);
  // Reading the document may have left the source at any position, and the copy needs it from the
  // first byte.
  source->Seek(0, TkvSeekOrigin::soBeginning);
  for (int64_t got; (got = source->Read(chunk.data(), kChunk)) > 0;) {
    FTarget->Write(chunk.data(), static_cast<int>(got));
  }
}

std::unique_ptr<TkvPDDictionary> TkvPDWriter::IncrementalTrailer() const {
  const TkvPDDictionary& stored = *FDoc.Trailer();
  const TkvPDXRef& table = *FDoc.Reader()->XRef();
  // The largest of three counts, so Size never shrinks: a last number of 11, a stored Size of 15
  // and a highest appended number of 12 give max(12, 15, 13) = 15.
  int32_t size =
      std::max({table.LastNumber() + 1, stored.LookupInt("Size", 0), FTable->HighestNumber() + 1});
  auto trailer = std::make_unique<TkvPDDictionary>(nullptr);
  trailer->Add("Size", std::make_unique<TkvPDInteger>(size));
  // Objects that were not appended are found by following Prev to the section that was the file's
  // newest.
  trailer->Add("Prev", std::make_unique<TkvPDInteger>(static_cast<int32_t>(
                           std::min<int64_t>(FDoc.Reader()->XRef()->StartXRef(), INT32_MAX))));
  for (const char* key : {"Root", "Info", "Encrypt"}) {
    // The entries are taken as stored, references included; those stay right because an
    // incremental save renumbers nothing.
    TkvPDBaseObject* value = stored.LookupNF(key);
    if (value && !value->IsNull()) trailer->Add(key, value->Clone());
  }
  if (std::unique_ptr<TkvPDBaseObject> id = StoredIdentifier(stored))
    trailer->Add("ID", std::move(id));
  return trailer;
}

// A reader begins at the end of the file, so the offset and the end marker come last, after the
// trailer dictionary.
void TkvPDWriter::WriteTrailer(TkvPDDictionary& trailer, int64_t startXRef) {
  FTarget->WriteString("trailer\r\n");
  trailer.WriteTo(FTarget.Get(), nullptr);
  FTarget->WriteString("\r\nstartxref\r\n" + std::to_string(startXRef) + "\r\n%%EOF");
}
