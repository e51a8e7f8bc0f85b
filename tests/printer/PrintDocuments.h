#pragma once

#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TkvPDFDocument;

// Documents written for the printer tests, and what the tests read back from printed files.
namespace PrintDocuments {

// count US-Letter pages; page k shows k black bars side by side and its number, so that no two
// pages look alike.
std::string NumberedPages(int count);
// One page per media box, each painted black all over (with /Rotate rotate on every page).
std::string BlackPages(const std::vector<std::string>& mediaBoxes, int rotate = 0);
// One US-Letter page of running text in Helvetica and Times, with ruled lines.
std::string TextPage();
// One US-Letter page of text in embedded fonts: a TrueType program and two copies of one bare
// CFF program (two fonts of one family) filled, the TrueType one stroked as well, and a Type 3
// font.
std::string EmbeddedFontsPage();
// pages US-Letter pages; infoTitle, when not empty, becomes the document's /Title.
std::string TitledPages(int pages, const std::string& infoTitle);
// A page tree that claims three pages but holds one: pages 2 and 3 cannot be rendered.
std::string BrokenPages();

// A document component with pdf loaded.
std::unique_ptr<TkvPDFDocument> Open(const std::string& pdf);
// A document component with the file at path loaded (nullptr when it does not open).
std::unique_ptr<TkvPDFDocument> OpenFile(const QString& path);

// Points printer at a PDF file on paper of the given size and orientation, without margins.
void PrintToFile(QPrinter& printer, const QString& path,
                 QPageSize paper = QPageSize(QPageSize::Letter),
                 QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Page pageNo of document drawn (white-backed) into size pixels.
QImage Picture(TkvPDFDocument& document, int pageNo, QSize size);
// The source page that printed page pageNo of printed looks most like, among the pages of
// source; 0 when none looks alike.
int SourcePageOf(TkvPDFDocument& printed, int pageNo, TkvPDFDocument& source);
// The box of the dark pixels of image (empty without any).
QRect DarkBox(const QImage& image);

}  // namespace PrintDocuments
