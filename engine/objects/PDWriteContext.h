#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/PDDictionary.h"

class TkvPDBaseObject;
class TkvPDStream;
class TkvPDString;

// The number and generation an object is written under; a negative number stands for the
// direct form (no "n g obj" wrapper, or "null" in place of a reference).
struct TkvPDObjectId {
  int32_t Number = -1;
  int32_t Generation = -1;

  bool IsDirect() const { return Number < 0; }
};

// What a stream goes out with: the dictionary to write (with its /Length) and the bytes
// between "stream" and "endstream".
struct TkvPDStreamBody {
  std::unique_ptr<TkvPDDictionary> Dict;
  std::string Data;
};

// What an object's written form needs from the save in progress: the writer renumbers
// objects, may encrypt strings and stream data, and decides how stream data is stored. The
// writer implements it; the object model sees nothing more of the writer. Without a context
// (nullptr) an object writes itself as it stands: its own numbers, its stored references,
// plain strings and its stored stream bytes.
class TkvPDWriteContext {
 public:
  // The id object is wrapped under as an indirect object, or a direct id when it is written
  // inside another object.
  virtual TkvPDObjectId IndirectId(const TkvPDBaseObject& object) = 0;
  // What a reference stored as number/generation points to in the output; a direct id when
  // its object is absent, which is then written as null.
  virtual TkvPDObjectId ReferenceTarget(int32_t number, int32_t generation) = 0;
  // The written form of a string ("(...)" or "<...>"); key is the dictionary key it is stored
  // under, empty for an array item or an indirect string.
  virtual std::string StringForm(const TkvPDString& string, std::string_view key) = 0;
  // The dictionary and the bytes stream is written with.
  virtual TkvPDStreamBody StreamBody(TkvPDStream& stream) = 0;

 protected:
  ~TkvPDWriteContext() = default;
};
