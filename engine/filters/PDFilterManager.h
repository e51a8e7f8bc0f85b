#pragma once

#include <memory>
#include <string_view>

#include "base/Object.h"
#include "base/RefPtr.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDStream;
class TkvStream;
class TkvFilterStream;

// Builds the chain of filter streams that decodes a stream object's data, from the
// /Filter (or /F) and /DecodeParms (or /DP) entries of its dictionary.
class TkvPDFilterManager : public TkvObject {
 public:
  // The stream object for streamDict whose data is the top of the chain over source.
  // Returns nullptr for a /Filter of a shape it does not accept (parameters without a
  // filter, a filter that is neither a name nor an array). Raises ExInvalidObject without
  // a dictionary and ExInvalidStream without a source.
  static std::unique_ptr<TkvPDStream> CreateDecodedStream(
      std::unique_ptr<TkvPDDictionary> streamDict, TkvRefPtr<TkvStream> source);
  // One filter stream for filterName over source. decodeParms is used only when it is a
  // dictionary, streamDict only for JBIG2Decode.
  static TkvRefPtr<TkvFilterStream> CreateFilterStream(std::string_view filterName,
                                                       const TkvPDBaseObject* decodeParms,
                                                       TkvRefPtr<TkvStream> source,
                                                       const TkvPDDictionary* streamDict);
};
