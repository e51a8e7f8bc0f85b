/*
 * Writes the text tests' PDFs as strings and loads them into a document component. ShowAt makes
 * content streams, OnePage or Pages wraps them in a page tree with Helvetica as /F1, and
 * LoadedDocument parses the finished bytes.
 */
#include "TextTestDocument.h"

#include <cstdio>
#include <map>

#include "streams/MemoryDataStream.h"

namespace TextTest {

// Sums widths per 1000 units: "Hello" gives 2.278, or 22.78 points at size 10. A character outside
// the table makes at() throw, so add its width before using it in a measured text.
double HelveticaWidth(const std::string& text) {
  static const std::map<char, int> kWidths = {{'H', 722}, {'e', 556}, {'l', 222}, {'o', 556},
                                              {'W', 944}, {'r', 333}, {'d', 556}, {' ', 278}};
  double width = 0;
  for (char c : text) width += kWidths.at(c) / 1000.0;
  return width;
}

namespace {

constexpr const char* kHelvetica =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// %g drops trailing zeros, so 200.0 becomes "200". Keep values below a million, where it switches
// to an exponent, which PDF numbers do not allow.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string OnePage(const std::string& content, const std::string& extraFonts,
                    const PdfBuilder& extraObjects, double width, double height) {
  // Works on a copy, then adds objects 4 and 5, so extra objects need other numbers.
  PdfBuilder pdf = extraObjects;
  pdf.OnePageTree("/MediaBox [0 0 " + Number(width) + " " + Number(height) +
                  "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R " + extraFonts + " >> >>")
      .Stream(4, "", content)
      .Object(5, kHelvetica);
  return pdf.Build();
}

std::string Pages(const std::vector<std::string>& contents) {
  PdfBuilder pdf;
  std::string kids;
  int first = 10;
  for (size_t i = 0; i < contents.size(); ++i) {
    // Page and content numbers alternate from 10: three pages take 10 to 15, clear of objects 1 to
    // 3 below.
    int page = first + static_cast<int>(i) * 2;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page,
               "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R >>")
        .Stream(page + 1, "", contents[i]);
  }
  // Written last because /Kids and /Count need the whole loop. The pages inherit /MediaBox and
  // /Resources from object 2.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) +
                     " /MediaBox [0 0 200 200] /Resources << /Font << /F1 3 0 R >> >> >>")
      .Object(3, kHelvetica);
  return pdf.Build();
}

// Text goes in unescaped, so backslashes and unbalanced parentheses must be escaped by the caller.
// Tm sets an absolute position, so joined calls do not shift each other.
std::string ShowAt(double x, double y, const std::string& text, double size,
                   const std::string& font) {
  return "BT " + font + " " + Number(size) + " Tf 1 0 0 1 " + Number(x) + " " + Number(y) +
         " Tm (" + text + ") Tj ET\n";
}

LoadedDocument::LoadedDocument(const std::string& pdf) {
  TkvMemoryDataStream data{std::string_view(pdf)};
  FDocument.LoadFromStream(data);
}

std::vector<std::u16string> LoadedDocument::Lines(int page) {
  std::vector<std::u16string> texts;
  for (const TkvLine& line : FDocument.PageLines(page)) texts.push_back(line.Text());
  return texts;
}

}  // namespace TextTest
