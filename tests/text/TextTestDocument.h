#pragma once

#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "kvCstPDFDoc.h"

// Small documents for the text tests: pages that show text with the standard Helvetica as /F1
// (WinAnsi; H 722, e 556, l 222, o 556, W 944, r 333, d 556, space 278 per 1000).
namespace TextTest {

// Helvetica's advance of text per point of font size.
double HelveticaWidth(const std::string& text);

// A one-page document of width × height points whose page runs content. extraFonts are further
// entries of the page's /Font dictionary ("/F2 5 0 R"), extraObjects the objects they name
// (numbers from 5 on).
std::string OnePage(const std::string& content, const std::string& extraFonts = "",
                    const PdfBuilder& extraObjects = PdfBuilder(), double width = 200,
                    double height = 200);
// A document of several pages, each running its content.
std::string Pages(const std::vector<std::string>& contents);

// "BT /F1 size Tf 1 0 0 1 x y Tm (text) Tj ET".
std::string ShowAt(double x, double y, const std::string& text, double size = 10,
                   const std::string& font = "/F1");

// A document component holding the bytes of a PDF.
class LoadedDocument {
 public:
  explicit LoadedDocument(const std::string& pdf);
  TkvCustomPDFDocument& Document() { return FDocument; }
  // The texts of page's lines, top first.
  std::vector<std::u16string> Lines(int page = 1);

 private:
  TkvCustomPDFDocument FDocument;
};

}  // namespace TextTest
