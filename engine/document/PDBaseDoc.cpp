#include "document/PDBaseDoc.h"

#include <algorithm>
#include <tuple>

#include "base/PDFProcessor.h"
#include "document/PDBaseExceptions.h"
#include "document/PDEncryptDict.h"
#include "document/PDParser.h"
#include "document/PDReader.h"
#include "document/PDXRef.h"
#include "filters/CryptStream.h"
#include "filters/Decrypt.h"
#include "filters/Encrypt.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDName.h"
#include "objects/PDString.h"
#include "streams/Stream.h"

TkvPDBaseDoc::TkvPDBaseDoc() = default;

TkvPDBaseDoc::~TkvPDBaseDoc() = default;

void TkvPDBaseDoc::Open(TkvDataStream* stream, const std::string& password) {
  FReader = std::make_unique<TkvPDReader>(this);
  try {
    FReader->Open(stream);
  } catch (...) {
    // A file that could not be read leaves nothing behind that still points at its stream.
    FReader.reset();
    throw;
  }

  FTrailer = FReader->Trailer();
  FTrailer->SetDoc(this);
  FPassword = password;
  ReadEncryption();
  FReader->XRef()->CompleteOpen();
}

void TkvPDBaseDoc::ReadEncryption() {
  if (!FEncryptDict) {
    TkvPDBaseObject* encrypt = FTrailer->Lookup("Encrypt");
    if (encrypt && encrypt->IsDictionary()) {
      FEncryptDict = static_cast<TkvPDDictionary*>(encrypt);
      TkvPDBaseObject* stored = FTrailer->LookupNF("Encrypt");
      FEncryptNumber = stored->IsIndirectRef() ? stored->ObjNum() : -1;
    }
  }
  FEncrypted = FEncryptDict != nullptr;
  if (FEncrypted) Authenticate();
}

void TkvPDBaseDoc::Authenticate() {
  FEncryptionSettings = PDEncryptDict::Read(*FEncryptDict, FTrailer.get());
  TkvDecrypt decrypt(nullptr, 0, 0, FEncryptionSettings);
  TkvEncryptionSettings granted = FEncryptionSettings;
  if (!decrypt.Authenticate(granted, FPassword)) throw ExInvalidPassword();
  FAuthenticatedSettings = granted;
  FDocumentKey = decrypt.DocumentKey();
  FOwnerAccess = decrypt.IsOwner();
  FPermissionFlags = granted.UserPermissions;
}

TkvPDBaseObject* TkvPDBaseDoc::Adopt(std::unique_ptr<TkvPDBaseObject> object) {
  FFetched.push_back(std::move(object));
  return FFetched.back().get();
}

TkvPDBaseObject* TkvPDBaseDoc::GetObject(int32_t number) {
  if (FCatalog && number == FCatalogNumber) return FCatalog;
  if (FEncryptDict && number == FEncryptNumber) return FEncryptDict;
  if (FInfo && number == FInfoNumber) return FInfo;
  if (TkvPDBaseObject* cached = FCache.Get(number); cached && !cached->IsError()) return cached;
  // A fetch that needs itself (a stream whose /Length refers to the stream) gets nothing
  // instead of recursing, and so does one nested too deep through other fetches (chains
  // of /Length references and object streams).
  if (!FReader || FFetching.size() >= kMaxFetchDepth) return nullptr;
  // A repair of the table may find what an entry of the damaged table missed: what was
  // found broken before it is tried again.
  if (FBrokenBeforeRepair && FReader->XRef()->Repaired()) {
    FBroken.clear();
    FBrokenBeforeRepair = false;
  }
  if (FBroken.contains(number) || !FFetching.insert(number).second) return nullptr;

  std::unique_ptr<TkvPDBaseObject> fetched;
  try {
    fetched = FReader->GetObject(number);
  } catch (...) {
    FFetching.erase(number);
    throw;
  }
  FFetching.erase(number);
  if (!fetched) {
    // Broken for good: asked again, it is not read again.
    FBroken.insert(number);
    FBrokenBeforeRepair = FBrokenBeforeRepair || !FReader->XRef()->Repaired();
    return nullptr;
  }

  // Every object is cached under its number, whatever its type: the catalog and the
  // encryption dictionary are the trailer's to name, not any object's that says so.
  TkvPDBaseObject* object = Adopt(std::move(fetched));
  FCache.Add(object);
  return object;
}

TkvPDDictionary* TkvPDBaseDoc::Catalog() {
  if (FCatalogFound) return FCatalog;
  TkvPDDictionary* root = RootOfTrailer();
  // A /Root that does not lead to a dictionary: the table may be damaged. Rebuilt, it
  // may come with a better trailer; failing that, the newest catalog the scan found.
  if (!root && FReader && FReader->XRef()->Repair()) {
    TakeTrailerAgain();
    root = RootOfTrailer();
  }
  if (!root) root = ScannedCatalog();
  if (!root) throw ExBadRootObj();
  FCatalog = root;
  // Without /Pages the pages may still be found one by one (see LoosePages).
  if (!FCatalog->Lookup("Pages") && LinearizedPageCount() <= 0 && LoosePages().empty()) {
    throw ExNoPageTreeObj();
  }
  FCatalogFound = true;
  return FCatalog;
}

TkvPDDictionary* TkvPDBaseDoc::RootOfTrailer() {
  TkvPDBaseObject* root = FTrailer ? FTrailer->Lookup("Root") : nullptr;
  if (!root || !root->IsDictionary()) return nullptr;
  TkvPDBaseObject* stored = FTrailer->LookupNF("Root");
  FCatalogNumber = stored->IsIndirectRef() ? stored->ObjNum() : -1;
  return static_cast<TkvPDDictionary*>(root);
}

TkvPDDictionary* TkvPDBaseDoc::ScannedCatalog() {
  if (!FReader) return nullptr;
  const std::vector<int32_t>& catalogs = FReader->XRef()->ScannedCatalogs();
  for (auto it = catalogs.rbegin(); it != catalogs.rend(); ++it) {
    TkvPDBaseObject* object = GetObject(*it);
    if (object && object->IsDictionaryOfType("Catalog")) {
      FCatalogNumber = *it;
      return static_cast<TkvPDDictionary*>(object);
    }
  }
  return nullptr;
}

void TkvPDBaseDoc::TakeTrailerAgain() {
  std::unique_ptr<TkvPDDictionary> trailer = FReader->Trailer();
  if (!trailer) return;
  trailer->SetDoc(this);
  // Values of the old trailer may be in use (a direct /Encrypt dictionary): it is kept
  // with the fetched objects until the document goes.
  if (FTrailer) FFetched.push_back(std::move(FTrailer));
  FTrailer = std::move(trailer);
}

bool TkvPDBaseDoc::Repaired() const {
  return FReader && FReader->XRef() && FReader->XRef()->Repaired();
}

TkvPDDictionary* TkvPDBaseDoc::Info() {
  if (FInfo) return FInfo;
  TkvPDBaseObject* info = FTrailer ? FTrailer->Lookup("Info") : nullptr;
  if (info && info->IsDictionary()) {
    FInfo = static_cast<TkvPDDictionary*>(info);
    FInfoNumber = FTrailer->LookupNF("Info")->ObjNum();
    return FInfo;
  }
  TkvPDXRef* xref = FReader ? FReader->XRef() : nullptr;
  int32_t number = xref ? xref->LastNumber() + 1 : 1;
  if (xref) xref->SetLastNumber(number);
  auto created = std::make_unique<TkvPDDictionary>(this, number, 0);
  created->Add("Producer", std::make_unique<TkvPDString>(kNewInfoProducer, false));
  if (FTrailer) FTrailer->SetValue("Info", std::make_unique<TkvPDIndirectRef>(number, 0));
  FInfo = created.get();
  FInfoNumber = number;
  AddObject(std::move(created));
  return FInfo;
}

int32_t TkvPDBaseDoc::LinearizedPageCount() {
  if (FLinearizedPageCount >= 0) return FLinearizedPageCount;
  FLinearizedPageCount = 0;
  if (!FReader) return 0;
  // The linearization dictionary is the first object of the file, right after the header.
  constexpr int64_t kHeaderReach = 1024;
  TkvDataStream& data = *FReader->Stream();
  std::string head(static_cast<size_t>(std::min(kHeaderReach, data.Size())), '\0');
  data.Seek(0, TkvSeekOrigin::soBeginning);
  head.resize(static_cast<size_t>(data.Read(head.data(), static_cast<int64_t>(head.size()))));
  size_t keyword = head.find(" obj");
  if (keyword == std::string::npos) return 0;
  size_t start = head.find_last_not_of("0123456789 ", keyword);
  start = start == std::string::npos ? 0 : start + 1;
  TkvBaseStream* sub =
      FReader->FileStream()->CreateSubStream(static_cast<int64_t>(start), 0, false);
  TkvPDParser parser(nullptr, false, std::make_unique<TkvPDLexer>(sub, true));
  for (int i = 0; i < 3; ++i) parser.GetObj();  // "n g obj"
  std::unique_ptr<TkvPDBaseObject> dict = parser.GetObj();
  if (dict->IsDictionary() && static_cast<TkvPDDictionary&>(*dict).LookupNF("Linearized")) {
    FLinearizedPageCount = std::max(0, static_cast<TkvPDDictionary&>(*dict).LookupInt("N", 0));
  }
  return FLinearizedPageCount;
}

std::string TkvPDBaseDoc::FileID(int index) const {
  TkvPDBaseObject* id = FTrailer ? FTrailer->Lookup("ID") : nullptr;
  if (!id || !id->IsArray()) return {};
  TkvPDBaseObject* item = static_cast<TkvPDArray*>(id)->Get(index);
  return item && item->IsString() ? static_cast<TkvPDString*>(item)->RawValue() : std::string();
}

void TkvPDBaseDoc::AddObject(std::unique_ptr<TkvPDBaseObject> object) {
  if (!object) throw ExInvalidObject();
  FCache.Add(Adopt(std::move(object)));
}

bool TkvPDBaseDoc::IsObjectWritten(int32_t number) const {
  if (FCatalog && number == FCatalogNumber) return FCatalog->Written();
  if (FInfo && number == FInfoNumber) return FInfo->Written();
  if (FEncryptDict && number == FEncryptNumber) return FEncryptDict->Written();
  TkvPDBaseObject* cached = FCache.Get(number);
  return cached && cached->Written();
}

std::string TkvPDBaseDoc::DecryptString(const std::string& bytes, int32_t objNum, int32_t genNum) {
  return TkvDecrypt::DecryptBytes(FEncryptionSettings.StringMethod, FDocumentKey, objNum, genNum,
                                  bytes);
}

TkvCryptMethod TkvPDBaseDoc::StreamMethod(const TkvPDDictionary& dict) const {
  // Cross-reference streams are never encrypted, and a document may leave its metadata
  // readable.
  if (dict.IsDictionaryOfType("XRef")) return TkvCryptMethod::cmNone;
  if (!FEncryptionSettings.EncryptMetadata && dict.IsDictionaryOfType("Metadata")) {
    return TkvCryptMethod::cmNone;
  }
  // A stream whose first filter is /Crypt names its own crypt filter (Identity unless
  // its parameters say otherwise).
  TkvPDBaseObject* filter = dict.LookupNF("Filter");
  TkvPDBaseObject* parms = dict.LookupNF("DecodeParms");
  if (filter && filter->IsArray()) {
    filter = static_cast<TkvPDArray*>(filter)->GetNF(0);
    parms = parms && parms->IsArray() ? static_cast<TkvPDArray*>(parms)->GetNF(0) : nullptr;
  }
  if (filter && filter->IsName() && static_cast<TkvPDName*>(filter)->Value() == "Crypt") {
    std::string name = parms && parms->IsDictionary()
                           ? static_cast<TkvPDDictionary*>(parms)->LookupName("Name")
                           : "";
    return PDEncryptDict::MethodOfFilter(FEncryptionSettings, name.empty() ? "Identity" : name)
        .value_or(FEncryptionSettings.StreamMethod);
  }
  return FEncryptionSettings.StreamMethod;
}

TkvStream* TkvPDBaseDoc::WrapForDecryption(TkvStream* raw, const TkvPDDictionary& dict,
                                           int32_t objNum, int32_t genNum) {
  TkvCryptMethod method = StreamMethod(dict);
  if (method == TkvCryptMethod::cmNone) return raw;
  auto* stream =
      new TkvCryptStream(TkvRefPtr<TkvStream>::Adopt(raw), objNum, genNum, FEncryptionSettings, "");
  stream->Decryptor().SetDocumentKey(FDocumentKey);
  stream->Decryptor().SetMethod(method);
  return stream;
}

std::vector<TkvPDBaseObject*> TkvPDBaseDoc::HeldObjects() {
  std::vector<TkvPDBaseObject*> held;
  for (const auto& object : FFetched) {
    // An object fetched again after a failed read is held twice; only the one the number
    // leads to counts.
    if (object->ObjNum() >= 0 && GetObject(object->ObjNum()) == object.get()) {
      held.push_back(object.get());
    }
  }
  return held;
}

std::string TkvPDBaseDoc::EncryptForFile(std::string bytes, int32_t objNum, int32_t genNum,
                                         const TkvPDDictionary* stream) const {
  TkvCryptMethod method = stream ? StreamMethod(*stream) : FEncryptionSettings.StringMethod;
  return TkvEncrypt::EncryptBytes(method, FDocumentKey, objNum, genNum, std::move(bytes));
}

namespace {

// Where an object stands in the file: its own offset, or its object stream's and its
// index there.
std::tuple<int64_t, int32_t> FilePosition(const TkvPDXRef& xref, const TkvPDXRefEntry& entry) {
  if (entry.Type != 2) return {entry.Offset, 0};
  const int64_t stream = entry.Offset;
  if (stream < 0 || stream > xref.LastNumber()) return {-1, entry.Generation};
  return {xref.Entry(static_cast<int32_t>(stream)).Offset, entry.Generation};
}

bool IsPageObject(TkvPDBaseDoc& document, int32_t number) {
  try {
    TkvPDBaseObject* object = document.GetObject(number);
    return object && object->IsDictionary() &&
           static_cast<TkvPDDictionary*>(object)->IsDictionaryOfType("Page");
  } catch (const EPDFProcessor&) {
    return false;
  }
}

}  // namespace

std::vector<int32_t> TkvPDBaseDoc::LoosePages() {
  TkvPDXRef* xref = FReader ? FReader->XRef() : nullptr;
  if (!xref) return {};
  std::vector<std::tuple<int64_t, int32_t, int32_t>> found;  // position, index, number
  const int32_t last = std::min(xref->LastNumber(), kMaxLoosePageScan);
  for (int32_t number = 1; number <= last; ++number) {
    const TkvPDXRefEntry entry = xref->Entry(number);  // a copy: a fetch may repair the table
    if (!entry.IsSet() || entry.Type == 0 || !IsPageObject(*this, number)) continue;
    auto [position, index] = FilePosition(*xref, entry);
    found.emplace_back(position, index, number);
  }
  std::sort(found.begin(), found.end());
  std::vector<int32_t> numbers;
  numbers.reserve(found.size());
  for (const auto& [position, index, number] : found) numbers.push_back(number);
  return numbers;
}
