#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/PDBaseObject.h"

class TkvMemoryDataStream;
class TkvPDBaseDoc;
class TkvPDStream;

// One object stream: its decoded bytes and the header that places each object in them.
// An object is parsed when it is asked for, so a stream of a million small objects costs
// its bytes, not a million parsed values. A stream that cannot be read is empty, and
// every request for an object in it gives an error.
class TkvObjectStream {
 public:
  // Decoded object streams larger than this are refused: the decoder stops there.
  static constexpr size_t kMaxDecodedSize = size_t{32} << 20;

  // Reads stream (object number streamNumber; nullptr when the number does not name a
  // stream). Values made from it follow references through doc.
  TkvObjectStream(TkvPDStream* stream, int32_t streamNumber, TkvPDBaseDoc* doc);
  ~TkvObjectStream();

  // The object at index if it is object number (caller owns it); otherwise an error object.
  std::unique_ptr<TkvPDBaseObject> GetObject(int32_t index, int32_t number) const;
  int32_t StreamNumber() const { return FStreamNumber; }
  int32_t Count() const { return static_cast<int32_t>(FObjectNumbers.size()); }
  // The object number stored at index (0 <= index < Count()).
  int32_t NumberAt(int32_t index) const { return FObjectNumbers[static_cast<size_t>(index)]; }
  // What the stream holds in memory, for the table's cache budget.
  size_t Size() const;

 private:
  void Load(TkvPDStream& stream);

  TkvPDBaseDoc* FDoc;
  int32_t FStreamNumber;
  std::unique_ptr<TkvMemoryDataStream> FData;
  int64_t FFirst = 0;
  std::vector<int32_t> FObjectNumbers;
  std::vector<int64_t> FOffsets;  // from FFirst, rising
};
