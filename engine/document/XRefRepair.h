#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "document/XRefEntryTable.h"

class TkvFileStream;
class TkvPDDictionary;

// Rebuilds the cross-reference table of a damaged file from what a scan of its bytes
// finds: every "N G obj" header gives an entry (the last definition of a number wins),
// the dictionaries after "trailer" and those of cross-reference streams are the trailer
// candidates (the last one with /Root wins), and objects typed /Catalog or /ObjStm are
// noted for the table to fall back on and to index.
class TkvXRefRepair {
 public:
  struct TkvPlacedObject {
    int32_t Number;
    int64_t Offset;
  };

  // bytes: the whole file; fileStream: the stream parsers read it through.
  TkvXRefRepair(TkvFileStream& fileStream, std::string_view bytes);
  ~TkvXRefRepair();

  // Whether the scan found any object at all.
  bool Found() const { return FLastNumber > 0; }
  TkvXRefEntryTable& Entries() { return FEntries; }
  int32_t LastNumber() const { return FLastNumber; }
  // The newest trailer that names a /Root; without one, a trailer whose /Root is the
  // last catalog found outside object streams (if any), with /Encrypt, /ID and /Info from
  // the newest candidates that have them.
  std::unique_ptr<TkvPDDictionary> TakeTrailer();
  // Objects typed /ObjStm and /Catalog, in file order.
  const std::vector<TkvPlacedObject>& ObjectStreams() const { return FObjectStreams; }
  const std::vector<TkvPlacedObject>& Catalogs() const { return FCatalogs; }

 private:
  struct TkvCandidate {
    int64_t Offset;
    std::unique_ptr<TkvPDDictionary> Dict;
  };
  // The object or trailer dictionary at offset, parsed without following references;
  // end bounds what the parser may read.
  std::unique_ptr<TkvPDDictionary> DictionaryAt(int64_t offset, int64_t end, bool header);
  void Classify(int32_t number, int64_t offset, const TkvPDDictionary& dict);
  std::unique_ptr<TkvPDDictionary> BuildTrailer();

  TkvFileStream& FFileStream;
  TkvXRefEntryTable FEntries;
  int32_t FLastNumber = 0;
  std::vector<TkvCandidate> FCandidates;  // file order
  std::vector<TkvPlacedObject> FObjectStreams;
  std::vector<TkvPlacedObject> FCatalogs;
};
