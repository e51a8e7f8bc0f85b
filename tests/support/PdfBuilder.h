#pragma once

#include <map>
#include <string>

// Writes small PDF files for tests: numbered objects, a classic cross-reference table
// with correct offsets, and a trailer.
class PdfBuilder {
 public:
  // The text between "n 0 obj" and "endobj".
  PdfBuilder& Object(int number, const std::string& body);
  // A stream object with /Length filled in; extraDict goes inside the dictionary.
  PdfBuilder& Stream(int number, const std::string& extraDict, const std::string& data);
  // The usual one-page skeleton: catalog 1, page tree 2, page 3 (with the given page
  // dictionary entries).
  PdfBuilder& OnePageTree(const std::string& pageEntries = "/MediaBox [0 0 612 792]");

  // The whole file: header, objects in number order, table over 0..max, trailer and
  // startxref. trailerExtra goes into the trailer after /Size.
  std::string Build(const std::string& trailerExtra = "/Root 1 0 R") const;
  // The objects only (header included), for tests that write their own tables; offsets
  // of the objects are reported through Offset after this call.
  std::string Body() const;
  // Offset of object number in the last Body()/Build() output.
  long Offset(int number) const { return FOffsets.at(number); }

 private:
  std::map<int, std::string> FObjects;
  mutable std::map<int, long> FOffsets;
};

// A builder holding only the one-page skeleton.
PdfBuilder OnePageDocument(const std::string& pageEntries = "/MediaBox [0 0 612 792]");
