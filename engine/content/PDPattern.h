#pragma once

#include <cstdint>
#include <memory>

#include "base/Object.h"
#include "content/PDMatrix.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDDocument;
class TkvPDResource;

// The two kinds of pattern, numbered as /PatternType numbers them.
enum class TkvPDPatternType : uint8_t { ptTiling = 1, ptShading = 2 };

// A pattern found under a resource name: what /Matrix places in the default space of the
// content stream that names it.
class TkvPDPattern : public TkvObject {
 public:
  // The pattern an object defines (a stream for tiling, a dictionary for shading
  // patterns), or nullptr when it is malformed. owner is the resource object it was
  // found in.
  static std::unique_ptr<TkvPDPattern> Create(TkvPDBaseObject* object, TkvPDDocument* document,
                                              TkvPDResource* owner);

  TkvPDPatternType Type() const { return FType; }
  // Pattern space to the default space of the stream that uses the pattern.
  const TkvPDMatrix& Matrix() const { return FMatrix; }

 protected:
  TkvPDPattern(TkvPDPatternType type, const TkvPDDictionary& dict);

 private:
  TkvPDPatternType FType;
  TkvPDMatrix FMatrix;
};
