#pragma once

#include <string>

#include "base/PDFProcessor.h"

// A stamp that cannot be drawn as asked: an unknown font, an image that is not a readable
// JPEG. Raised before anything is added to the document.
class ExStampError : public EPDFProcessor {
 public:
  using EPDFProcessor::EPDFProcessor;

  static ExStampError UnknownFont(const std::string& name) {
    return ExStampError("Unknown font (" + name + ")");
  }
  static ExStampError InvalidImage(const std::string& detail) {
    return ExStampError("Invalid JPEG image (" + detail + ")");
  }
};
