#include "PdfBuilder.h"

#include <cstdio>

PdfBuilder& PdfBuilder::Object(int number, const std::string& body) {
  FObjects[number] = body;
  return *this;
}

PdfBuilder& PdfBuilder::Stream(int number, const std::string& extraDict, const std::string& data) {
  return Object(number, "<< /Length " + std::to_string(data.size()) + " " + extraDict +
                            " >>\nstream\n" + data + "\nendstream");
}

std::string PdfBuilder::Body() const {
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  FOffsets.clear();
  for (const auto& [number, body] : FObjects) {
    FOffsets[number] = static_cast<long>(out.size());
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  return out;
}

std::string PdfBuilder::Build(const std::string& trailerExtra) const {
  std::string out = Body();
  int size = FObjects.empty() ? 1 : FObjects.rbegin()->first + 1;
  long xref = static_cast<long>(out.size());
  out += "xref\n0 " + std::to_string(size) + "\n";
  char line[32];
  for (int number = 0; number < size; ++number) {
    auto it = FOffsets.find(number);
    if (it == FOffsets.end()) {
      std::snprintf(line, sizeof line, "%010d %05d f \n", 0, number == 0 ? 65535 : 0);
    } else {
      std::snprintf(line, sizeof line, "%010ld %05d n \n", it->second, 0);
    }
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(size) + " " + trailerExtra + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

PdfBuilder& PdfBuilder::OnePageTree(const std::string& pageEntries) {
  return Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>");
}

PdfBuilder OnePageDocument(const std::string& pageEntries) {
  return PdfBuilder().OnePageTree(pageEntries);
}
