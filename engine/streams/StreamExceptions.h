#pragma once

#include <string>

#include "base/PDFProcessor.h"

// Exceptions of the byte-stream layer.
ORVEX_FIXED_EXCEPTION(ExInvalidBuffer, EPDFProcessor, "Invalid Buffer");
ORVEX_FIXED_EXCEPTION(ExInvalidStream, EPDFProcessor, "Invalid Stream");
ORVEX_FIXED_EXCEPTION(ExOutofMemory, EPDFProcessor, "Out of Memory");
ORVEX_FIXED_EXCEPTION(ExInvalidFileID, EPDFProcessor, "Invalid File ID in Trailer");
ORVEX_FIXED_EXCEPTION(ExInvalidKeyLen, EPDFProcessor, "RC4: Invalid key length");

// A compression-library failure, with the library's own message after the fixed text.
class ExCompressionError : public EPDFProcessor {
 public:
  explicit ExCompressionError(const std::string& libraryMessage)
      : EPDFProcessor("Compression error " + libraryMessage) {}
};
