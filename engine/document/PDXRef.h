#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Object.h"
#include "document/ObjectStream.h"
#include "document/PDXRefEntry.h"
#include "document/XRefEntryTable.h"
#include "document/XRefRepair.h"

class TkvPDBaseDoc;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDParser;
class TkvPDStream;
class TkvFileStream;
class TkvDataStream;
class TkvEntryBytes;

// The cross-reference table of one file: finds the newest section through "startxref",
// reads every section of the /Prev and /XRefStm chains (classic tables and
// cross-reference streams), and fetches objects by number from the file or from object
// streams. A file whose sections are missing or damaged, or whose entries point at the
// wrong objects, has its table rebuilt once by scanning the file (see Repair).
class TkvPDXRef : public TkvObject {
 public:
  // The bytes the decoded object streams kept at once may hold together (the newest one
  // is kept whatever its size): requests that go from one object stream to another do
  // not decode them again.
  static constexpr size_t kObjectStreamCacheBytes = size_t{32} << 20;
  // The highest object number a cross-reference stream may describe (the limit of the
  // PDF standard's implementation notes); entries beyond it fail the section.
  static constexpr int32_t kMaxObjectNumber = 8388607;

  // fileStream (not owned) is the document's stream over the whole file.
  TkvPDXRef(TkvFileStream* fileStream, TkvPDBaseDoc* doc);
  ~TkvPDXRef() override;

  // Reads the section chain from the newest section on, and repairs the table when the
  // chain is broken. Raises ExInvalidPDFFile, ExStartXrefNotFound or
  // ExImproperCrossRefTableOrStream when nothing usable is found; returns false when a
  // section was malformed (the table was then rebuilt if the file held any object).
  bool Read();
  // Called once the document knows how to decrypt: object streams found by a repair
  // during Read are indexed now (their data may be encrypted).
  void CompleteOpen();
  // The object with the given number as stored in the file (caller owns it), or an
  // error object.
  std::unique_ptr<TkvPDBaseObject> Fetch(int32_t number);

  // Rebuilds the table by scanning the file (once per table); false when it was rebuilt
  // before or the scan found no object. The trailer read from the sections stays when
  // it names a /Root.
  bool Repair();
  bool Repaired() const { return FRepaired; }
  // Objects typed /Catalog that the repair found, newest last.
  const std::vector<int32_t>& ScannedCatalogs() const { return FScannedCatalogs; }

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
  // The offsets a section points on to: its /XRefStm stream and its /Prev section.
  struct TkvSectionLinks {
    int64_t Prev = -1;
    int64_t XRefStm = -1;
  };
  void ReadChain();
  bool ReadSection(int64_t offset, TkvSectionLinks& links);
  bool ReadTableSection(TkvPDParser& parser, TkvSectionLinks& links);
  bool ReadTableSubsection(TkvPDParser& parser, int32_t first, int32_t count);
  bool ReadStreamSection(TkvPDStream& stream, TkvSectionLinks& links);
  bool ReadStreamSubsection(TkvEntryBytes& bytes, const int32_t widths[3], int32_t first,
                            int32_t count);
  // Grows the declared size by doubling until end fits; false when it would overflow.
  bool GrowByDoubling(int64_t end);
  void CoverNumbers(int32_t first, int32_t count);
  void StoreIfUnset(int32_t number, const TkvPDXRefEntry& entry);
  void TakeTrailer(const TkvPDDictionary& trailer);
  void IndexObjectStreams();
  std::unique_ptr<TkvPDParser> ParserAt(int64_t offset);
  std::unique_ptr<TkvPDBaseObject> FetchEntry(int32_t number, const TkvPDXRefEntry& entry);
  std::unique_ptr<TkvPDBaseObject> FetchFromFile(int32_t number, const TkvPDXRefEntry& entry);
  std::unique_ptr<TkvPDBaseObject> FetchFromObjectStream(int32_t number,
                                                         const TkvPDXRefEntry& entry);
  // The object stream with this number, from the cache or read now; nullptr when it
  // cannot be read (remembered, so that it is not decoded again).
  TkvObjectStream* ObjectStream(int32_t streamNumber);
  void CacheObjectStream(std::unique_ptr<TkvObjectStream> stream);

  TkvXRefEntryTable FEntries;
  int64_t FStartXRef = -1;
  TkvFileStream* FFileStream;
  std::unique_ptr<TkvPDDictionary> FTrailer;
  bool FOk = true;
  std::list<std::unique_ptr<TkvObjectStream>> FObjectStreams;  // most recent first
  std::unordered_map<int32_t, std::list<std::unique_ptr<TkvObjectStream>>::iterator>
      FObjectStreamIndex;
  size_t FObjectStreamBytes = 0;
  std::set<int32_t> FObjectStreamsLoading;
  std::unordered_set<int32_t> FUnreadableObjectStreams;
  std::set<int64_t> FSectionsRead;
  // Entries cross-reference streams may still store (set on the first stream section).
  int64_t FStreamEntryBudget = -1;
  bool FTableChanged = false;
  TkvPDBaseDoc* FDoc;
  int32_t FFirstNumber = 0;
  int32_t FLastNumber = 0;
  // Set while Read runs and until CompleteOpen: repairs then wait for decryption.
  bool FOpening = true;
  bool FReading = false;
  bool FRepaired = false;
  std::vector<TkvXRefRepair::TkvPlacedObject> FPendingObjectStreams;
  std::vector<int32_t> FScannedCatalogs;
};
