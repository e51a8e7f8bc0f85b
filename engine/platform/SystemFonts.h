#pragma once

#include <map>
#include <string>

// Finds installed font files by name through fontconfig, so that fonts a document names
// but does not embed come out in installed faces of the same metrics (the standard 14
// resolve to the URW base35 or Liberation faces).
class TkvSystemFonts {
 public:
  // The file of the installed face that best matches family and style; empty when none.
  static std::string FindFontFile(const std::string& family, bool bold, bool italic);
};
