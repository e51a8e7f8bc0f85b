#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "base/Object.h"
#include "document/ObjectStream.h"
#include "document/PDXRefEntry.h"
#include "document/XRefEntryTable.h"

class TkvPDBaseDoc;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDParser;
class TkvPDStream;
class TkvFileStream;
class TkvDataStream;

// The cross-reference table of one file: finds the newest section through "startxref",
// reads every section of the /Prev chain (classic tables and cross-reference streams),
// and fetches objects by number from the file or from object streams.
class TkvPDXRef : public TkvObject {
 public:
  // Object streams kept decoded at once; requests alternating between a few of them do
  // not decode them again.
  static constexpr size_t kObjectStreamCacheSize = 8;

  // fileStream (not owned) is the document's stream over the whole file.
  TkvPDXRef(TkvFileStream* fileStream, TkvPDBaseDoc* doc);
  ~TkvPDXRef() override;

  // Reads the section chain from the newest section on. Raises ExInvalidPDFFile,
  // ExStartXrefNotFound or ExImproperCrossRefTableOrStream when nothing usable is found;
  // returns false when an older section was malformed (what was read before stays).
  bool Read();
  // The object with the given number as stored in the file (caller owns it), or an
  // error object.
  std::unique_ptr<TkvPDBaseObject> Fetch(int32_t number);

  const TkvPDXRefEntry& Entry(int32_t number) const { return FEntries.Get(number); }
  int32_t Count() const { return FEntries.Count(); }
  void SetEntry(int32_t number, const TkvPDXRefEntry& entry);
  int32_t FirstNumber() const { return FFirstNumber; }
  void SetFirstNumber(int32_t number) { FFirstNumber = number; }
  int32_t LastNumber() const { return FLastNumber; }
  void SetLastNumber(int32_t number) { FLastNumber = number; }
  // The newest trailer (owned by the table).
  TkvPDDictionary* Trailer() const { return FTrailer.get(); }
  // The offset of the newest section, found once.
  int64_t StartXRef();
  void SetStartXRef(int64_t offset) { FStartXRef = offset; }
  bool Ok() const { return FOk; }
  bool TableChanged() const { return FTableChanged; }
  TkvPDBaseDoc* Doc() const { return FDoc; }

  // The number after the last "startxref" of data (in the last 1024 bytes, else in the
  // whole), or 0 when there is none. Raises ExInvalidPDFFile for empty data.
  static int64_t LocateStartXRef(TkvDataStream& data);

 private:
  bool ReadSection(int64_t& offset);
  bool ReadTableSection(TkvPDParser& parser, int64_t& offset);
  bool ReadTableSubsection(TkvPDParser& parser, int32_t first, int32_t count);
  bool ReadStreamSection(TkvPDStream& stream, int64_t& offset);
  bool ReadStreamSubsection(const std::string& data, size_t& position, const int32_t widths[3],
                            int32_t first, int32_t count);
  // Grows the declared size by doubling until end fits; false when it would overflow.
  bool GrowByDoubling(int64_t end);
  void CoverNumbers(int32_t first, int32_t count);
  void StoreIfUnset(int32_t number, const TkvPDXRefEntry& entry);
  void TakeTrailer(const TkvPDDictionary& trailer);
  std::unique_ptr<TkvPDParser> ParserAt(int64_t offset);
  std::unique_ptr<TkvPDBaseObject> FetchFromFile(int32_t number, const TkvPDXRefEntry& entry);
  std::unique_ptr<TkvPDBaseObject> FetchFromObjectStream(int32_t number,
                                                         const TkvPDXRefEntry& entry);

  TkvXRefEntryTable FEntries;
  int64_t FStartXRef = -1;
  TkvFileStream* FFileStream;
  std::unique_ptr<TkvPDDictionary> FTrailer;
  bool FOk = true;
  std::vector<std::unique_ptr<TkvObjectStream>> FObjectStreams;  // most recent first
  std::set<int32_t> FObjectStreamsLoading;
  std::set<int64_t> FSectionsRead;
  bool FTableChanged = false;
  TkvPDBaseDoc* FDoc;
  int32_t FFirstNumber = 0;
  int32_t FLastNumber = 0;
};
