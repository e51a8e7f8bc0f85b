#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "kvCstPDFDoc.h"
#include "kvPrinterTypes.h"

class QPrinter;
class QWidget;
class TkvAdvancedPrinterSettings;
class TkvPDFDocument;
class TkvPreviewPages;
class TkvPrintWorker;
class TkvPrinterCapabilities;
struct TkvPrintOrder;

// Prints the document of a document component: the print dialog (page range, copies,
// collation), then every page recorded once at the printer's resolution and played onto each
// sheet it goes on, fitted to the printable area or at its natural size. The recording is
// played as drawing, not as a picture, so text and line art stay sharp on paper and small in
// a PDF or PostScript printout. Copies are made here, not by the printer driver, so that
// collation is the same on every printer.
//
// A job that cannot start or that fails on the way (a printer error, a page that cannot be
// rendered) ends with the sheets already sent and reports the reason once, through
// OnPrintError and LastError.
//
// Print runs the job on the calling thread; PrintInBackground shows the dialog there and runs
// the job on a worker thread with a document instance of its own, reporting by queued signals,
// so that a user interface stays responsive while pages are recorded and played.
class TkvPDFPrinter : public QObject, public TkvDocumentViewer {
  Q_OBJECT

 public:
  // Shows the print dialog for printer; true when the user confirmed it. The dialog reads and
  // writes the range, copies and collation through the printer.
  using TkvPrintDialogHandler = std::function<bool(TkvPDFPrinter& sender, QPrinter& printer)>;

  // Milliseconds of recording the preview's pages before a progress dialog shows.
  static constexpr int kPreviewProgressDelay = 400;
  // The start of the job title of a document without a title of its own (the file name
  // follows).
  static inline const QString kJobTitlePrefix = QStringLiteral("Kestrova PDFPrinter - ");

  explicit TkvPDFPrinter(QObject* parent = nullptr);
  ~TkvPDFPrinter() override;

  QString About() const;
  QString Version() const { return QStringLiteral("3.4"); }

  int Copies() const { return FCopies; }
  void SetCopies(int copies) { FCopies = copies; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool collate) { FCollate = collate; }
  int FromPage() const { return FFromPage; }
  void SetFromPage(int page) { FFromPage = page; }
  int ToPage() const { return FToPage; }
  void SetToPage(int page) { FToPage = page; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int page) { FMinPage = page; }
  int MaxPage() const { return FMaxPage; }
  void SetMaxPage(int page) { FMaxPage = page; }
  TkvPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TkvPrintRange range) { FPrintRange = range; }
  TkvPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TkvPrintDialogOptions options) { FOptions = options; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }
  TkvCustomPDFDocument* PDFDocument() const { return FPDFDocument; }
  // A loaded document also sets MinPage to 1 and MaxPage to its page count.
  void SetPDFDocument(TkvCustomPDFDocument* document);
  TkvPDFPageScaling Scaling() const { return FScaling; }
  void SetScaling(TkvPDFPageScaling scaling) { FScaling = scaling; }
  bool ShowSetupDialog() const { return FShowSetupDialog; }
  void SetShowSetupDialog(bool show) { FShowSetupDialog = show; }
  TkvTextOutputPrecision TextOutputPrecision() const { return FTextOutputPrecision; }
  void SetTextOutputPrecision(TkvTextOutputPrecision precision) {
    FTextOutputPrecision = precision;
  }
  // Turn pages whose orientation differs from the paper's.
  bool AutoRotate() const { return FAutoRotate; }
  void SetAutoRotate(bool autoRotate) { FAutoRotate = autoRotate; }

  QPrinter& Printer() const { return *FPrinter; }
  TkvPrinterCapabilities& PrinterCapabilities() const { return *FCapabilities; }
  TkvAdvancedPrinterSettings& AdvancedPrinterSettings() const { return *FAdvancedSettings; }
  // Replaces the print dialog (a dialog of the application's own, or none in tests).
  void SetDialogHandler(TkvPrintDialogHandler handler) { FDialogHandler = std::move(handler); }
  // Why the last job failed; empty after a job that did not fail.
  const QString& LastError() const { return FLastError; }

  // The title the job is given: Title, else the document's title, else kJobTitlePrefix and
  // the document's file name.
  QString JobTitle() const;
  // Keeps a page range within the document: a range that ends before its start is its end
  // page alone, and either end outside 1 to pageCount moves to the nearer of them.
  static void ClampRange(int& fromPage, int& toPage, int pageCount);

  // Shows the print dialog (unless ShowSetupDialog is off) and prints the range. Nothing
  // happens without a loaded document or when the dialog is cancelled. True when the job
  // printed.
  bool Print();
  // Print's dialog and order, with the job on a worker thread: OnPrintProgress before each
  // sheet, then OnPrintError when the job failed and OnPrintFinished, all queued to this
  // object's thread. False, with no signal, when nothing is printed (no loaded document, the
  // dialog cancelled, a job still running).
  bool PrintInBackground();
  // The running background job stops before its next sheet; OnPrintFinished(false) follows.
  void CancelPrint();
  // A background job is running.
  bool Printing() const { return FWorker != nullptr; }
  // Prints page pageNo copies times, each on its own sheet, as a job of its own.
  bool PrintPage(int pageNo, int copies);
  // Shows the document as Print would print it in a print preview dialog, whose Print button
  // prints it. The pages are recorded first on a thread of their own while this thread keeps
  // handling events (after kPreviewProgressDelay ms a progress dialog with Cancel shows; other
  // user input is dropped meanwhile); the dialog only plays them.
  void ShowPrintPreview(QWidget* parent = nullptr);
  // Draws the pages a preview (or any printer given) shows: the printer's page range when it
  // has one, else every page, once each. True when every page was drawn. Inside
  // ShowPrintPreview it plays the pages recorded for it; called alone, it records them here.
  bool PaintPreview(QPrinter& printer);

  void DocumentMessage(int message, TkvCustomPDFDocument& document) override;

 signals:
  // A job failed; message says why. Raised once per job.
  void OnPrintError(const QString& message);
  // A background job is about to print sheet printed + 1 of sheets.
  void OnPrintProgress(qint64 printed, qint64 sheets);
  // A background job ended: printed when every sheet was printed.
  void OnPrintFinished(bool printed);

 private:
  // The bound document when it is loaded and can be recorded.
  TkvPDFDocument* LoadedDocument() const;
  // The dialog, shown with the component's range, copies and collation, which it then takes
  // back; false when cancelled.
  bool Execute();
  bool RunPrintDialog();
  // What Print prints, after the dialog; false when nothing is to be printed.
  bool PrepareOrder(TkvPrintOrder& order);
  // The preview's pages, recorded with a progress dialog; empty, or why they could not be.
  QString RecordPreviewPages(TkvPreviewPages& pages, TkvPDFDocument& document, QWidget* parent);
  // Runs order as a job on printer on this thread; false, with the error raised, when it fails.
  bool RunJob(QPrinter& printer, const TkvPrintOrder& order);
  // The background job ended (on this object's thread).
  void EndBackgroundJob(bool printed, const QString& error);
  bool Fail(const QString& reason);

  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<TkvPrinterCapabilities> FCapabilities;
  std::unique_ptr<TkvAdvancedPrinterSettings> FAdvancedSettings;
  // The background job, which the printer outlives.
  std::unique_ptr<TkvPrintWorker> FWorker;
  // The pages recorded for the preview on show, if one is.
  TkvPreviewPages* FPreviewPages = nullptr;
  TkvPrintDialogHandler FDialogHandler;
  TkvCustomPDFDocument* FPDFDocument = nullptr;

  int FCopies = 1;
  bool FCollate = false;
  int FFromPage = 0;
  int FToPage = 0;
  int FMinPage = 0;
  int FMaxPage = 0;
  TkvPrintRange FPrintRange = TkvPrintRange::prAllPages;
  TkvPrintDialogOptions FOptions = TkvPrintDialogOption::poPageNums;
  QString FTitle;
  TkvPDFPageScaling FScaling = TkvPDFPageScaling::psNone;
  bool FShowSetupDialog = true;
  TkvTextOutputPrecision FTextOutputPrecision = TkvTextOutputPrecision::tpDefault;
  bool FAutoRotate = false;
  QString FLastError;
};
