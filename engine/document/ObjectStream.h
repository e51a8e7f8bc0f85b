#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/PDBaseObject.h"

class TkvPDXRef;

// The objects of one object stream, parsed at once and handed out as copies. A stream
// that cannot be read is empty, and every request for an object in it gives an error.
class TkvObjectStream {
 public:
  // Decoded object streams larger than this are treated as unreadable.
  static constexpr size_t kMaxDecodedSize = size_t{1} << 28;

  TkvObjectStream(TkvPDXRef& xref, int32_t streamNumber);

  // A clone of the object at index if it is object number; otherwise an error object.
  std::unique_ptr<TkvPDBaseObject> GetObject(int32_t index, int32_t number) const;
  int32_t StreamNumber() const { return FStreamNumber; }
  int32_t Count() const { return static_cast<int32_t>(FObjects.size()); }

 private:
  void Load(TkvPDXRef& xref);

  int32_t FStreamNumber;
  std::vector<std::unique_ptr<TkvPDBaseObject>> FObjects;
  std::vector<int32_t> FObjectNumbers;
};
