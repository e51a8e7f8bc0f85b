#include "document/PDXRef.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDParser.h"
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

bool AsInteger(const TkvPDBaseObject& object, int32_t& value) {
  if (!object.IsInteger()) return false;
  value = static_cast<const TkvPDInteger&>(object).Value();
  return true;
}

}  // namespace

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
  int64_t offset = StartXRef();
  while (ReadSection(offset)) {
  }
  return FOk;
}

std::unique_ptr<TkvPDParser> TkvPDXRef::ParserAt(int64_t offset) {
  TkvBaseStream* sub = FFileStream->CreateSubStream(offset, 0, false);
  return std::make_unique<TkvPDParser>(FDoc, true, std::make_unique<TkvPDLexer>(sub, true));
}

bool TkvPDXRef::ReadSection(int64_t& offset) {
  bool result = false;
  // A /Prev or /XRefStm chain that comes back to a section already read ends here.
  if (offset >= 0 && FSectionsRead.insert(offset).second) {
    std::unique_ptr<TkvPDParser> parser = ParserAt(offset);
    std::unique_ptr<TkvPDBaseObject> first = parser->GetObj();
    if (first->IsCommand()) {
      result = ReadTableSection(*parser, offset);
    } else if (first->IsInteger()) {
      std::unique_ptr<TkvPDBaseObject> generation = parser->GetObj();
      std::unique_ptr<TkvPDBaseObject> keyword = parser->GetObj();
      std::unique_ptr<TkvPDBaseObject> stream =
          generation->IsInteger() && keyword->IsCommandEqual("obj") ? parser->GetObj() : nullptr;
      if (stream && stream->IsStream()) {
        result = ReadStreamSection(static_cast<TkvPDStream&>(*stream), offset);
      } else {
        FOk = false;
      }
    }
  }
  if (!FTrailer) throw ExImproperCrossRefTableOrStream();
  FTrailer->SetDoc(FDoc);
  return result;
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

bool TkvPDXRef::ReadTableSection(TkvPDParser& parser, int64_t& offset) {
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
  std::unique_ptr<TkvPDBaseObject> prev = dict.LookupCopy("Prev");
  int32_t prevOffset = 0;
  bool result = AsInteger(*prev, prevOffset);
  TakeTrailer(dict);
  std::unique_ptr<TkvPDBaseObject> xrefStm = dict.LookupCopy("XRefStm");
  if (xrefStm->IsInteger()) {
    int64_t streamOffset = static_cast<TkvPDInteger&>(*xrefStm).Value();
    ReadSection(streamOffset);
    if (!FOk) return false;
  }
  if (result) offset = prevOffset;
  return result;
}

bool TkvPDXRef::ReadStreamSection(TkvPDStream& stream, int64_t& offset) {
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
  if (!ok) {
    FOk = false;
    return false;
  }
  FEntries.GrowTo(size);

  // Every entry takes at least one byte unless all widths are 0; an entry count beyond
  // what the data holds reads bytes past the end as FF and fails on the type.
  std::string data = stream.ReadAll();
  size_t position = 0;
  std::unique_ptr<TkvPDBaseObject> index = dict.LookupCopy("Index");
  if (index->IsArray()) {
    auto& pairs = static_cast<TkvPDArray&>(*index);
    for (int i = 0; i + 1 < pairs.Count(); i += 2) {
      int32_t first = 0, count = 0;
      if (!AsInteger(*pairs.GetNF(i), first) || !AsInteger(*pairs.GetNF(i + 1), count) ||
          !ReadStreamSubsection(data, position, widths, first, count)) {
        FOk = false;
        return false;
      }
    }
  } else if (!ReadStreamSubsection(data, position, widths, 0, size)) {
    FOk = false;
    return false;
  }

  std::unique_ptr<TkvPDBaseObject> prev = dict.LookupCopy("Prev");
  int32_t prevOffset = 0;
  bool result = AsInteger(*prev, prevOffset);
  TakeTrailer(dict);
  if (result) offset = prevOffset;
  return result;
}

bool TkvPDXRef::ReadStreamSubsection(const std::string& data, size_t& position,
                                     const int32_t widths[3], int32_t first, int32_t count) {
  if (first < 0 || count < 0 || int64_t{first} + count > kInt32Max) return false;
  if (!GrowByDoubling(int64_t{first} + count)) return false;
  CoverNumbers(first, count);
  auto field = [&](int32_t width, int64_t fallback) {
    if (width == 0) return fallback;
    int64_t value = 0;
    for (int32_t b = 0; b < width; ++b) {
      unsigned char byte =
          position < data.size() ? static_cast<unsigned char>(data[position]) : 0xFF;
      ++position;
      value = (value << 8) | byte;
    }
    return value;
  };
  for (int32_t i = 0; i < count; ++i) {
    if (position >= data.size() && widths[0] + widths[1] + widths[2] > 0) {
      // Past the end every field reads as FF: type 255 fails on an unset entry, and on
      // set ones the rest would only repeat that, so stop reading.
      if (!FEntries.Get(first + i).IsSet()) return false;
      continue;
    }
    int64_t type = field(widths[0], 1);
    int64_t second = field(widths[1], 0);
    int64_t third = field(widths[2], 0);
    if (FEntries.Get(first + i).IsSet()) continue;
    if (type < 0 || type > 2) return false;
    TkvPDXRefEntry entry;
    entry.Type = static_cast<uint8_t>(type);
    entry.Offset = second;
    entry.Generation = static_cast<int32_t>(third);
    SetEntry(first + i, entry);
  }
  return true;
}

std::unique_ptr<TkvPDBaseObject> TkvPDXRef::Fetch(int32_t number) {
  if (!FFileStream) throw ExInvalidStream();
  if (number < 0 || number >= Count()) return std::make_unique<TkvPDError>();
  const TkvPDXRefEntry entry = FEntries.Get(number);
  std::unique_ptr<TkvPDBaseObject> object;
  switch (entry.Type) {
    case 1:
      object = FetchFromFile(number, entry);
      break;
    case 2:
      object = FetchFromObjectStream(number, entry);
      break;
    default:
      return std::make_unique<TkvPDError>();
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
  auto streamNumber = static_cast<int32_t>(entry.Offset);
  if (entry.Offset > kInt32Max) return std::make_unique<TkvPDError>();
  auto cached = std::find_if(FObjectStreams.begin(), FObjectStreams.end(),
                             [&](const auto& s) { return s->StreamNumber() == streamNumber; });
  if (cached == FObjectStreams.end()) {
    // An object stream whose reading leads back to itself (it lists itself, or its
    // /Length lives inside it) gives nothing instead of recursing.
    if (!FObjectStreamsLoading.insert(streamNumber).second) return std::make_unique<TkvPDError>();
    std::unique_ptr<TkvPDBaseObject> fetched = Fetch(streamNumber);
    auto* stream = fetched->IsStream() ? static_cast<TkvPDStream*>(fetched.get()) : nullptr;
    auto loaded = std::make_unique<TkvObjectStream>(stream, streamNumber, FDoc);
    FObjectStreamsLoading.erase(streamNumber);
    if (FObjectStreams.size() == kObjectStreamCacheSize) FObjectStreams.pop_back();
    FObjectStreams.insert(FObjectStreams.begin(), std::move(loaded));
    cached = FObjectStreams.begin();
  } else if (cached != FObjectStreams.begin()) {
    std::rotate(FObjectStreams.begin(), cached, cached + 1);
    cached = FObjectStreams.begin();
  }
  return (*cached)->GetObject(entry.Generation, number);
}
