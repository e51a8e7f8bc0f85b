/*
 * Builds small PDFs in memory and writes them to the temporary folder, which is removed along with
 * this object. Pages and EncryptedPages both end in Raw, and the encrypted copy is made from a
 * plain one by the qpdf program. A file that could not be made is reported as an empty path, so
 * callers should check for that.
 */
#include "ReaderDocuments.h"

#include <QFile>
#include <QProcess>

#include "PdfBuilder.h"

ReaderDocuments::ReaderDocuments() = default;

std::string ReaderDocuments::PagesPdf(int count, const std::string& title,
                                      const std::string& mediaBox) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < count; ++i) {
    // Pages take the even numbers from 10 and their contents the odd ones after them: the third
    // page is 14 with content 15. Numbers 1 to 4 stay free for the catalog, page tree, font and
    // document information.
    const int page = 10 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents " +
                         std::to_string(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    pdf.Stream(content, "",
               "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) +
                   ") Tj ET 0.8 0.1 0.1 rg 72 600 200 50 re f");
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  if (title.empty()) return pdf.Build();
  pdf.Object(4, "<< /Title (" + title + ") >>");
  // The information dictionary is found only through the trailer, so a titled file needs its own
  // trailer entries.
  return pdf.Build("/Root 1 0 R /Info 4 0 R");
}

QString ReaderDocuments::Pages(const QString& name, int count, const std::string& title,
                               const std::string& mediaBox) {
  return Raw(name, PagesPdf(count, title, mediaBox));
}

QString ReaderDocuments::Raw(const QString& name, const std::string& bytes) {
  QFile file(Path(name));
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return file.fileName();
}

QString ReaderDocuments::EncryptedPages(const QString& name, int count,
                                        const std::string& userPassword) {
  // The unencrypted source stays in the folder as name.plain.
  const QString plain = Pages(name + QStringLiteral(".plain"), count);
  const QString encrypted = Path(name);
  // RC4 is what the standard handler's older revisions use; qpdf writes it only when told.
  const int status = QProcess::execute(
      QStringLiteral("qpdf"),
      {QStringLiteral("--allow-weak-crypto"), QStringLiteral("--encrypt"),
       QString::fromStdString(userPassword), QStringLiteral("owner-secret"), QStringLiteral("128"),
       QStringLiteral("--use-aes=n"), QStringLiteral("--"), plain, encrypted});
  // QProcess::execute returns a negative value when qpdf cannot be started or crashes, so that
  // ends in an empty path just as a failing exit code does.
  return status == 0 ? encrypted : QString();
}
