#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/PDBaseObject.h"

class TkvPDBaseDoc;
class TkvPDStream;

// The objects of one object stream, parsed at once and handed out as copies. A stream
// that cannot be read is empty, and every request for an object in it gives an error.
class TkvObjectStream {
 public:
  // Decoded object streams larger than this are treated as unreadable.
  static constexpr size_t kMaxDecodedSize = size_t{1} << 28;

  // Reads the objects of stream (object number streamNumber; nullptr when the number does not
  // name a stream). Values made from it follow references through doc.
  TkvObjectStream(TkvPDStream* stream, int32_t streamNumber, TkvPDBaseDoc* doc);

  // A clone of the object at index if it is object number; otherwise an error object.
  std::unique_ptr<TkvPDBaseObject> GetObject(int32_t index, int32_t number) const;
  int32_t StreamNumber() const { return FStreamNumber; }
  int32_t Count() const { return static_cast<int32_t>(FObjects.size()); }

 private:
  void Load(TkvPDStream& stream, TkvPDBaseDoc* doc);

  int32_t FStreamNumber;
  std::vector<std::unique_ptr<TkvPDBaseObject>> FObjects;
  std::vector<int32_t> FObjectNumbers;
};
