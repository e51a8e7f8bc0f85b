#include "SearchPanelDocuments.h"

#include <QByteArray>

#include "PdfBuilder.h"

namespace SearchPanelDocuments {

namespace {

std::string Number(double value) {
  return QByteArray::number(value, 'g', 10).toStdString();
}

}  // namespace

std::string Pages(const std::vector<TPage>& pages, const std::string& count) {
  PdfBuilder pdf;
  std::string kids;
  const int first = 10;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int page = first + 2 * static_cast<int>(i);
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                         " 0 R " + pages[i].Entries + " >>")
        .Stream(page + 1, "", pages[i].Content);
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                     (count.empty() ? std::to_string(pages.size()) : count) +
                     " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>")
      .Object(3,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  return pdf.Build();
}

std::string Text(double x, double y, const std::string& text, double size) {
  return "BT /F1 " + Number(size) + " Tf 1 0 0 1 " + Number(x) + " " + Number(y) + " Tm (" + text +
         ") Tj ET\n";
}

std::string NeedleIn(int count, int needlePage, double x) {
  std::vector<TPage> pages;
  for (int page = 1; page <= count; ++page) {
    std::string content = Text(72, 400, "hay on page " + std::to_string(page));
    // Helvetica's cap height is about 0.72 of the size: the top of "needle" at 72 points.
    if (page == needlePage) content += Text(x, 792 - 72 - 0.72 * 12, "needle");
    pages.push_back({content, ""});
  }
  return Pages(pages);
}

std::string ThePages(int count) {
  std::vector<TPage> pages;
  for (int page = 1; page <= count; ++page) {
    pages.push_back({Text(72, 700, "the line of page " + std::to_string(page)), ""});
  }
  return Pages(pages);
}

}  // namespace SearchPanelDocuments
