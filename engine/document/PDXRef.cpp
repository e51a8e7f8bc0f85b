#include "document/PDXRef.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDParser.h"
#include "document/XRefRepair.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDError.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"
#include "streams/FileStream.h"

namespace {

constexpr size_t kTailSize = 1024;
constexpr std::string_view kStartXRef = "startxref";
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Cross-reference streams may describe this many entries whatever the file's size.
constexpr int64_t kMinEntryBudget = 1 << 16;

bool IsWordByte(unsigned char c) {
  return std::isalnum(c) || c == '_';
}

// Offset of the last "startxref" (any case, as a whole word) in text, or npos. The last
// one belongs to the newest revision: an incremental update appends its own.
size_t FindStartXRefWord(std::string_view text) {
  if (text.size() < kStartXRef.size()) return std::string_view::npos;
  for (size_t at = text.size() - kStartXRef.size() + 1; at-- > 0;) {
    bool match = true;
    for (size_t i = 0; i < kStartXRef.size() && match; ++i) {
      match = std::tolower(static_cast<unsigned char>(text[at + i])) == kStartXRef[i];
    }
    if (!match) continue;
    size_t end = at + kStartXRef.size();
    bool wordBefore = at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]));
    bool wordAfter = end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]));
    if (!wordBefore && !wordAfter) return at;
  }
  return std::string_view::npos;
}

// The number written after the keyword: leading 00 09 0A 0D 20 skipped, the text up to
// the next 00 09 0A 0D taken and trimmed; 0 when it is not an integer.
int64_t NumberAfter(std::string_view text, size_t at) {
  size_t begin = at + kStartXRef.size();
  auto isSkipped = [](char c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; };
  while (begin < text.size() && isSkipped(text[begin])) ++begin;
  size_t end = begin;
  while (end < text.size() && text[end] != 0 && text[end] != 9 && text[end] != 10 &&
         text[end] != 13) {
    ++end;
  }
  std::string_view digits = text.substr(begin, end - begin);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) {
    digits.remove_suffix(1);
  }
  int64_t value = 0;
  auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || ptr != digits.data() + digits.size()) return 0;
  return value;
}

std::string ReadRange(TkvDataStream& data, int64_t start, int64_t length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  if (const uint8_t* memory = data.Memory()) {
    bytes.assign(reinterpret_cast<const char*>(memory + start), static_cast<size_t>(length));
    return bytes;
  }
  data.Seek(start, TkvSeekOrigin::soBeginning);
  bytes.resize(static_cast<size_t>(data.Read(bytes.data(), length)));
  return bytes;
}

// The bytes of the whole file: the data stream's own memory when it has one (memory
// blocks and mapped files), else a copy read into copy.
std::string_view WholeFile(TkvDataStream& data, std::string& copy) {
  if (const uint8_t* memory = data.Memory()) {
    return {reinterpret_cast<const char*>(memory), static_cast<size_t>(data.Size())};
  }
  copy = ReadRange(data, 0, data.Size());
  return copy;
}

bool AsInteger(const TkvPDBaseObject& object, int32_t& value) {
  if (!object.IsInteger()) return false;
  value = static_cast<const TkvPDInteger&>(object).Value();
  return true;
}

}  // namespace

// Reads the fields of a cross-reference stream's entries from its decoded data, a chunk
// at a time, so that the data is never held whole.
class TkvEntryBytes {
 public:
  explicit TkvEntryBytes(TkvStream& stream) : FStream(stream) {}

  bool AtEnd() { return !Fill(); }
  // The next field of width bytes, big-endian; bytes past the end read as FF.
  int64_t Field(int32_t width) {
    int64_t value = 0;
    for (int32_t b = 0; b < width; ++b) value = (value << 8) | (Fill() ? FChunk[FAt++] : 0xFF);
    return value;
  }

 private:
  bool Fill() {
    if (FAt < FCount) return true;
    FCount = std::max(0, FStream.ReadBuffer(FChunk, sizeof FChunk));
    FAt = 0;
    return FCount > 0;
  }

  TkvStream& FStream;
  uint8_t FChunk[4096];
  int FAt = 0;
  int FCount = 0;
};

TkvPDXRef::TkvPDXRef(TkvFileStream* fileStream, TkvPDBaseDoc* doc)
    : FFileStream(fileStream), FDoc(doc) {}

TkvPDXRef::~TkvPDXRef() = default;

int64_t TkvPDXRef::LocateStartXRef(TkvDataStream& data) {
  int64_t size = data.Size();
  if (size <= 0) throw ExInvalidPDFFile();
  int64_t tailStart = std::max<int64_t>(0, size - static_cast<int64_t>(kTailSize));
  std::string tail = ReadRange(data, tailStart, size - tailStart);
  size_t at = FindStartXRefWord(tail);
  if (at != std::string_view::npos) return NumberAfter(tail, at);
  std::string whole = ReadRange(data, 0, size);
  at = FindStartXRefWord(whole);
  return at == std::string_view::npos ? 0 : NumberAfter(whole, at);
}

int64_t TkvPDXRef::StartXRef() {
  if (FStartXRef < 0) {
    int64_t offset = LocateStartXRef(*FFileStream->GetDataStream());
    if (offset <= 0) throw ExStartXrefNotFound();
    FStartXRef = offset;
  }
  return FStartXRef;
}

bool TkvPDXRef::Read() {
  std::exception_ptr failure;
  FReading = true;
  try {
    ReadChain();
  } catch (const ExInvalidPDFFile&) {
    FReading = false;
    throw;
  } catch (const EPDFProcessor&) {
    // A missing startxref, a newest section without a trailer, a stream that cannot be
    // read: all of it is what a repair is for.
    failure = std::current_exception();
    FOk = false;
  }
  FReading = false;
  if (FOk) return true;
  Repair();
  if (!FTrailer) {
    if (failure) std::rethrow_exception(failure);
    throw ExImproperCrossRefTableOrStream();
  }
  return false;
}

void TkvPDXRef::ReadChain() {
  // Sections to read, the next one last: a table's /XRefStm stream comes before its
  // /Prev section, so that the table's entries win over the stream's, and the stream's
  // over older revisions'. A loop, not recursion: the file decides how long chains are.
  std::vector<int64_t> pending{StartXRef()};
  while (!pending.empty()) {
    int64_t offset = pending.back();
    pending.pop_back();
    TkvSectionLinks links;
    bool read = ReadSection(offset, links);
    if (!FTrailer) throw ExImproperCrossRefTableOrStream();
    FTrailer->SetDoc(FDoc);
    if (!FOk) return;
    if (!read) continue;
    if (links.Prev >= 0) pending.push_back(links.Prev);
    if (links.XRefStm >= 0) pending.push_back(links.XRefStm);
  }
}

void TkvPDXRef::CompleteOpen() {
  FOpening = false;
  if (!FPendingObjectStreams.empty()) IndexObjectStreams();
}

std::unique_ptr<TkvPDParser> TkvPDXRef::ParserAt(int64_t offset) {
  TkvBaseStream* sub = FFileStream->CreateSubStream(offset, 0, false);
  return std::make_unique<TkvPDParser>(FDoc, true, std::make_unique<TkvPDLexer>(sub, true));
}

bool TkvPDXRef::ReadSection(int64_t offset, TkvSectionLinks& links) {
  // A chain that comes back to a section already read ends there.
  if (offset < 0 || !FSectionsRead.insert(offset).second) return false;
  std::unique_ptr<TkvPDParser> parser = ParserAt(offset);
  std::unique_ptr<TkvPDBaseObject> first = parser->GetObj();
  if (first->IsCommand()) return ReadTableSection(*parser, links);
  if (first->IsInteger()) {
    std::unique_ptr<TkvPDBaseObject> generation = parser->GetObj();
    std::unique_ptr<TkvPDBaseObject> keyword = parser->GetObj();
    std::unique_ptr<TkvPDBaseObject> stream =
        generation->IsInteger() && keyword->IsCommandEqual("obj") ? parser->GetObj() : nullptr;
    if (stream && stream->IsStream()) {
      return ReadStreamSection(static_cast<TkvPDStream&>(*stream), links);
    }
  }
  // Neither a table nor a stream where an offset said a section stands: the offsets
  // of this file cannot be trusted.
  FOk = false;
  return false;
}

bool TkvPDXRef::GrowByDoubling(int64_t end) {
  if (end <= Count()) return true;
  int64_t size = Count() == 0 ? 1024 : int64_t{Count()} * 2;
  while (size < end) size *= 2;
  if (size > kInt32Max) {
    if (end > kInt32Max) return false;
    size = kInt32Max;
  }
  FEntries.GrowTo(static_cast<int32_t>(size));
  return true;
}

void TkvPDXRef::CoverNumbers(int32_t first, int32_t count) {
  if (count <= 0) return;
  if (first < FFirstNumber) FFirstNumber = first;
  if (int64_t{first} + count > FLastNumber) FLastNumber = first + count - 1;
}

void TkvPDXRef::StoreIfUnset(int32_t number, const TkvPDXRefEntry& entry) {
  if (!FEntries.Get(number).IsSet()) SetEntry(number, entry);
}

void TkvPDXRef::SetEntry(int32_t number, const TkvPDXRefEntry& entry) {
  FEntries.Set(number, entry);
  FTableChanged = true;
}

void TkvPDXRef::TakeTrailer(const TkvPDDictionary& trailer) {
  if (FTrailer) return;
  FTrailer.reset(static_cast<TkvPDDictionary*>(trailer.Clone().release()));
}

bool TkvPDXRef::ReadTableSubsection(TkvPDParser& parser, int32_t first, int32_t count) {
  if (first < 0 || count < 0 || int64_t{first} + count > kInt32Max) return false;
  if (!GrowByDoubling(int64_t{first} + count)) return false;
  CoverNumbers(first, count);
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TkvPDBaseObject> offset = parser.GetObj();
    std::unique_ptr<TkvPDBaseObject> generation = parser.GetObj();
    std::unique_ptr<TkvPDBaseObject> kind = parser.GetObj();
    TkvPDXRefEntry entry;
    int32_t value = 0;
    if (!AsInteger(*offset, value)) return false;
    entry.Offset = value;
    if (!AsInteger(*generation, entry.Generation)) return false;
    if (kind->IsCommandEqual("n")) {
      entry.Type = 1;
    } else if (!kind->IsCommandEqual("f")) {
      return false;
    }
    StoreIfUnset(first + i, entry);
  }
  return true;
}

bool TkvPDXRef::ReadTableSection(TkvPDParser& parser, TkvSectionLinks& links) {
  while (true) {
    std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
    if (object->IsCommandEqual("trailer")) break;
    std::unique_ptr<TkvPDBaseObject> countObject = parser.GetObj();
    int32_t first = 0, count = 0;
    if (!AsInteger(*object, first) || !AsInteger(*countObject, count) ||
        !ReadTableSubsection(parser, first, count)) {
      FOk = false;
      return false;
    }
  }
  std::unique_ptr<TkvPDBaseObject> trailer = parser.GetObj();
  if (!trailer->IsDictionary()) {
    FOk = false;
    return false;
  }
  auto& dict = static_cast<TkvPDDictionary&>(*trailer);
  int32_t offset = 0;
  if (AsInteger(*dict.LookupCopy("Prev"), offset)) links.Prev = offset;
  if (AsInteger(*dict.LookupCopy("XRefStm"), offset)) links.XRefStm = offset;
  TakeTrailer(dict);
  return true;
}

bool TkvPDXRef::ReadStreamSection(TkvPDStream& stream, TkvSectionLinks& links) {
  TkvPDDictionary& dict = *stream.Dict();
  int32_t size = 0;
  int32_t widths[3] = {0, 0, 0};
  std::unique_ptr<TkvPDBaseObject> sizeObject = dict.LookupCopy("Size");
  std::unique_ptr<TkvPDBaseObject> w = dict.LookupCopy("W");
  bool ok =
      AsInteger(*sizeObject, size) && w->IsArray() && static_cast<TkvPDArray&>(*w).Count() >= 3;
  for (int i = 0; ok && i < 3; ++i) {
    ok = AsInteger(*static_cast<TkvPDArray&>(*w).GetNF(i), widths[i]);
    // Fields wider than eight bytes cannot be held; negative widths make no sense.
    ok = ok && widths[i] >= 0 && widths[i] <= 8;
  }
  // Entries of no bytes at all would make the data say nothing about any of them.
  if (!ok || widths[0] + widths[1] + widths[2] == 0) {
    FOk = false;
    return false;
  }
  FEntries.GrowTo(size);
  // Every entry an object stands behind takes a byte of the file at least; more entries
  // than that are inflated, not written, and would fill the memory instead.
  if (FStreamEntryBudget < 0) FStreamEntryBudget = FFileStream->GetSize() + kMinEntryBudget;

  stream.ResetData();
  TkvEntryBytes bytes(*stream.DataStream());
  std::unique_ptr<TkvPDBaseObject> index = dict.LookupCopy("Index");
  ok = true;
  if (index->IsArray()) {
    auto& pairs = static_cast<TkvPDArray&>(*index);
    for (int i = 0; ok && i + 1 < pairs.Count(); i += 2) {
      int32_t first = 0, count = 0;
      ok = AsInteger(*pairs.GetNF(i), first) && AsInteger(*pairs.GetNF(i + 1), count) &&
           ReadStreamSubsection(bytes, widths, first, count);
    }
  } else {
    ok = ReadStreamSubsection(bytes, widths, 0, size);
  }
  stream.DataStream()->Close();
  if (!ok) {
    FOk = false;
    return false;
  }
  int32_t prev = 0;
  if (AsInteger(*dict.LookupCopy("Prev"), prev)) links.Prev = prev;
  TakeTrailer(dict);
  return true;
}

bool TkvPDXRef::ReadStreamSubsection(TkvEntryBytes& bytes, const int32_t widths[3], int32_t first,
                                     int32_t count) {
  if (first < 0 || count < 0 || int64_t{first} + count > kInt32Max) return false;
  if (!GrowByDoubling(int64_t{first} + count)) return false;
  int32_t read = 0;
  // The data, not the declared count, ends the subsection: past the end every field
  // would read as FF, a type that fails an unset entry and is ignored for a set one.
  for (; read < count && !bytes.AtEnd(); ++read) {
    int32_t number = first + read;
    if (number > kMaxObjectNumber || --FStreamEntryBudget < 0) return false;
    int64_t type = widths[0] == 0 ? 1 : bytes.Field(widths[0]);
    int64_t second = bytes.Field(widths[1]);
    int64_t third = bytes.Field(widths[2]);
    if (FEntries.Get(number).IsSet()) continue;
    if (type < 0 || type > 2) return false;
    TkvPDXRefEntry entry;
    entry.Type = static_cast<uint8_t>(type);
    entry.Offset = second;
    entry.Generation = static_cast<int32_t>(third);
    SetEntry(number, entry);
  }
  CoverNumbers(first, read);
  return read == count || FEntries.Get(first + read).IsSet();
}

bool TkvPDXRef::Repair() {
  if (FRepaired || FReading) return false;
  FRepaired = true;
  std::string copy;
  TkvXRefRepair repair(*FFileStream, WholeFile(*FFileStream->GetDataStream(), copy));
  if (!repair.Found()) return false;
  FEntries = std::move(repair.Entries());
  FFirstNumber = 0;
  FLastNumber = repair.LastNumber();
  FTableChanged = true;
  if (!FTrailer || !FTrailer->LookupNF("Root")) {
    if (std::unique_ptr<TkvPDDictionary> trailer = repair.TakeTrailer())
      FTrailer = std::move(trailer);
  }
  if (FTrailer) FTrailer->SetDoc(FDoc);
  for (const auto& catalog : repair.Catalogs()) FScannedCatalogs.push_back(catalog.Number);
  FPendingObjectStreams = repair.ObjectStreams();
  if (!FOpening) IndexObjectStreams();
  return true;
}

void TkvPDXRef::IndexObjectStreams() {
  std::vector<TkvXRefRepair::TkvPlacedObject> pending = std::move(FPendingObjectStreams);
  FPendingObjectStreams.clear();
  std::unordered_set<int32_t> streamNumbers;
  for (const auto& placed : pending) streamNumbers.insert(placed.Number);
  for (const auto& placed : pending) {
    TkvObjectStream* stream = ObjectStream(placed.Number);
    for (int32_t i = 0; stream && i < stream->Count(); ++i) {
      int32_t member = stream->NumberAt(i);
      // An object stream may not hold another (or itself); a direct object written
      // after the stream is newer than what the stream holds.
      if (member <= 0 || member > kMaxObjectNumber || streamNumbers.count(member)) continue;
      TkvPDXRefEntry entry = FEntries.Get(member);
      if (entry.IsSet() && entry.Type == 1 && entry.Offset > placed.Offset) continue;
      SetEntry(member, {placed.Number, i, 2});
      FLastNumber = std::max(FLastNumber, member);
      if (stream->GetObject(i, member)->IsDictionaryOfType("Catalog")) {
        FScannedCatalogs.push_back(member);
      }
    }
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDXRef::Fetch(int32_t number) {
  if (!FFileStream) throw ExInvalidStream();
  if (number < 0 || number >= Count()) return std::make_unique<TkvPDError>();
  TkvPDXRefEntry entry = FEntries.Get(number);
  std::unique_ptr<TkvPDBaseObject> object = FetchEntry(number, entry);
  // An entry that does not lead to its object: the offsets are damaged, and the table
  // is rebuilt (once) before the object is looked for again.
  if (object->IsError() && entry.Type == 1 && Repair() && number < Count()) {
    entry = FEntries.Get(number);
    object = FetchEntry(number, entry);
  }
  if (object->IsError()) return object;
  object->SetNumbers(number, entry.Generation);
  object->SetModified(false);
  object->SetWritten(false);
  if (object->IsStream()) {
    TkvPDDictionary* dict = static_cast<TkvPDStream&>(*object).Dict();
    dict->SetModified(false);
    dict->SetWritten(false);
  }
  return object;
}

std::unique_ptr<TkvPDBaseObject> TkvPDXRef::FetchEntry(int32_t number,
                                                       const TkvPDXRefEntry& entry) {
  switch (entry.Type) {
    case 1:
      return FetchFromFile(number, entry);
    case 2:
      return FetchFromObjectStream(number, entry);
    default:
      return std::make_unique<TkvPDError>();
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDXRef::FetchFromFile(int32_t number,
                                                          const TkvPDXRefEntry& entry) {
  if (entry.Offset < 0) return std::make_unique<TkvPDError>();
  std::unique_ptr<TkvPDParser> parser = ParserAt(entry.Offset);
  std::unique_ptr<TkvPDBaseObject> objNum = parser->GetObj();
  std::unique_ptr<TkvPDBaseObject> genNum = parser->GetObj();
  std::unique_ptr<TkvPDBaseObject> keyword = parser->GetObj();
  int32_t n = 0, g = 0;
  if (!AsInteger(*objNum, n) || n != number || !AsInteger(*genNum, g) || g != entry.Generation ||
      !keyword->IsCommandEqual("obj")) {
    return std::make_unique<TkvPDError>();
  }
  bool encrypted = FDoc && FDoc->IsEncrypted();
  return parser->GetObj(encrypted, number, entry.Generation);
}

std::unique_ptr<TkvPDBaseObject> TkvPDXRef::FetchFromObjectStream(int32_t number,
                                                                  const TkvPDXRefEntry& entry) {
  if (entry.Offset < 0 || entry.Offset > kInt32Max) return std::make_unique<TkvPDError>();
  TkvObjectStream* stream = ObjectStream(static_cast<int32_t>(entry.Offset));
  if (!stream) return std::make_unique<TkvPDError>();
  return stream->GetObject(entry.Generation, number);
}

TkvObjectStream* TkvPDXRef::ObjectStream(int32_t streamNumber) {
  if (FUnreadableObjectStreams.count(streamNumber)) return nullptr;
  if (auto cached = FObjectStreamIndex.find(streamNumber); cached != FObjectStreamIndex.end()) {
    FObjectStreams.splice(FObjectStreams.begin(), FObjectStreams, cached->second);
    return FObjectStreams.front().get();
  }
  // An object stream whose reading leads back to itself (it lists itself, or its
  // /Length lives inside it) gives nothing instead of recursing.
  if (!FObjectStreamsLoading.insert(streamNumber).second) return nullptr;
  std::unique_ptr<TkvObjectStream> loaded;
  try {
    std::unique_ptr<TkvPDBaseObject> fetched = Fetch(streamNumber);
    auto* stream = fetched->IsStream() ? static_cast<TkvPDStream*>(fetched.get()) : nullptr;
    loaded = std::make_unique<TkvObjectStream>(stream, streamNumber, FDoc);
  } catch (const EPDFProcessor&) {
    loaded.reset();
  }
  FObjectStreamsLoading.erase(streamNumber);
  if (!loaded || loaded->Count() == 0) {
    FUnreadableObjectStreams.insert(streamNumber);
    return nullptr;
  }
  CacheObjectStream(std::move(loaded));
  return FObjectStreams.front().get();
}

void TkvPDXRef::CacheObjectStream(std::unique_ptr<TkvObjectStream> stream) {
  FObjectStreamBytes += stream->Size();
  FObjectStreams.push_front(std::move(stream));
  FObjectStreamIndex[FObjectStreams.front()->StreamNumber()] = FObjectStreams.begin();
  while (FObjectStreams.size() > 1 && FObjectStreamBytes > kObjectStreamCacheBytes) {
    FObjectStreamBytes -= FObjectStreams.back()->Size();
    FObjectStreamIndex.erase(FObjectStreams.back()->StreamNumber());
    FObjectStreams.pop_back();
  }
}
