#include "StampFixture.h"

#include <memory>

#include "PdfBuilder.h"
#include "base/CodePage.h"
#include "kvCstPDFDoc.h"
#include "streams/MemoryDataStream.h"

namespace StampFixture {

std::string Pages(int pages, int rotateFourth) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(10 + 2 * i) + " 0 R ";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>")
      .Object(3, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  for (int i = 0; i < pages; ++i) {
    std::string rotate =
        i == 3 && rotateFourth ? " /Rotate " + std::to_string(rotateFourth) : std::string();
    pdf.Object(10 + 2 * i,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R"
               " /Contents " +
                   std::to_string(11 + 2 * i) + " 0 R" + rotate + " >>")
        .Stream(11 + 2 * i, "",
                "BT /F1 24 Tf 72 600 Td (Body " + std::to_string(i + 1) + ") Tj ET");
  }
  return pdf.Build();
}

std::string Saved(TkvCustomPDFDocument& document) {
  TkvMemoryDataStream out;
  document.SaveToStream(out, TkvPDSaveOptions{});
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

std::vector<std::string> Lines(const std::string& pdf, int pageNo, const std::string& password) {
  TkvCustomPDFDocument document;
  TkvDocumentSource source;
  source.Bytes = std::make_shared<const std::vector<uint8_t>>(pdf.begin(), pdf.end());
  source.Password = password;
  document.LoadFromSource(source);
  std::vector<std::string> lines;
  for (const TkvLine& line : document.PageLines(pageNo)) {
    lines.push_back(CodePage::WideToUtf8(line.Text()));
  }
  return lines;
}

}  // namespace StampFixture
