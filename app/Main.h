#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "kvViewerTypes.h"

class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class QWidget;
class TkvPageJumpTimer;
class TkvPasswordPrompt;
class TkvPDFDocument;
class TkvPDFPrinter;
class TkvPDFSearchPanel;
class TkvPDFViewer;

// The reader's main window: a toolbar, the viewer of the open document, the search panel on
// the right and a status bar. It owns the document component and, for each opening, a new
// viewer. The toolbar's controls keep the names the commands are known by (BtnOpenfile,
// EdtGotoPage, ...); the arithmetic of zoom, rotation, the go-to-page delay and the password
// tries lives in small classes of their own.
class TfrmPDFReader : public QMainWindow {
  Q_OBJECT

 public:
  // Posted to itself on the first show (the first user message number plus 100): the file
  // named on the command line opens once the window is on screen.
  static constexpr QEvent::Type WM_FIRST_SHOW = static_cast<QEvent::Type>(0x0464);
  static constexpr int kClientWidth = 784;
  static constexpr int kClientHeight = 563;
  static constexpr int kSearchPanelWidth = 262;
  static inline const QString kCaption = QStringLiteral("Orvex PDF READER");

  // arguments: the program's command line; the argument after the program's name is opened
  // after the first show.
  explicit TfrmPDFReader(const QStringList& arguments, QWidget* parent = nullptr);
  ~TfrmPDFReader() override;

  // Where password requests go; without a prompt an encrypted file does not open.
  void SetPasswordPrompt(TkvPasswordPrompt* prompt) { FPasswordPrompt = prompt; }
  void SetAboutBox(QDialog* aboutBox) { FAboutBox = aboutBox; }
  // Shows a message and returns once the user saw it: a message box, unless replaced (tests
  // record the messages instead).
  std::function<void(const QString&)> ShowMessage;

  // Opens a file in a new viewer. A file that cannot be opened leaves the window as it was,
  // with the reason in the status bar and on stderr. True when the document is loaded.
  bool OpenSingleFile(const QString& fileName);
  // Saves a copy of the open document as fileName and opens again the file it came from (a
  // saved document counts as closed). A failure is shown as a message; true when saved.
  bool SaveCopy(const QString& fileName);

  // Prints the open document as the viewer prints (fitted to the paper, never turned) after
  // the print dialog, or shows it in a print preview that prints it. A cancelled dialog prints
  // nothing; a job that fails says why in the status bar.
  void PrintDocument();
  void PrintPreview();
  // "Document Properties…": the settings dialog showing the open document's information.
  void ShowDocumentProperties();
  // Called with the printer component of each print or preview before it starts (tests print
  // to a file, with a dialog of their own).
  std::function<void(TkvPDFPrinter&)> PreparePrinter;
  // Print jobs started and not yet ended.
  int PrintJobs() const { return static_cast<int>(FPrintJobs.size()); }
  // Every running print job stops before its next sheet ("Cancel printing" in the status bar,
  // shown while jobs run).
  void CancelPrinting();

  TkvPDFViewer* Viewer() const { return FViewer.get(); }
  // The rotate button's four pictures, for 0°, 90°, 180° and 270°.
  const std::array<QIcon, 4>& RotateGlyphs() const { return ImageList1; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateToolbar();
  void CreateClientArea();
  void CreateShortcuts();
  QToolButton* AddButton(const char* name, const QString& hint, const QIcon& icon,
                         void (TfrmPDFReader::*command)());
  void FormFirstShow();
  void ReportOpenFailure(const QString& fileName, const QString& reason);
  void ShowDocument(std::unique_ptr<TkvPDFDocument> document, const QString& fileName);
  // A printer component for the open document, whose failures go to the status bar.
  void SetUpPrinter(TkvPDFPrinter& printer);
  void UpdateButton();
  void UpdateStatusBar();
  void UpdateCaption(const QString& fileName);
  void EnableDocumentCommands(bool enabled);
  bool DocumentLoaded() const;
  // Fit width or fit page again, when its button is down (after the view changed size).
  void ReapplyFit();
  void SetViewerZoom(double zoom);
  void ShowRotation(TkvRotationAngle angle);
  void RequestPassword(std::string& password, bool& continueLoading, int tries);
  void ShowMessageBox(const QString& text);

  void BtnOpenfileClick();
  void BtnSaveFileClick();
  void BtnPrintClick();
  void BtnFirstPageClick();
  void BtnPriorPageClick();
  void BtnNextPageClick();
  void BtnLastPageClick();
  void BtnActualSizeClick();
  void btnFitWidthClick();
  void BtnFitPageClick();
  void BtnZoomOutClick();
  void BtnZoomInClick();
  void edZoomChange(const QString& text);
  void edZoomExit();
  void Timer1Timer(int page);
  void BtnClkRotateClick();
  void BtnResetRotateClick();
  void SearchButtonClick();
  void ShowSearch();
  void SpeedButton2Click();
  void SpeedButton1Click();
  void kvPDFViewer1ViewerChange();

  QWidget* Panel1 = nullptr;
  QToolButton* BtnOpenfile = nullptr;
  QToolButton* BtnSaveFile = nullptr;
  QToolButton* BtnPrint = nullptr;
  QToolButton* BtnCancelPrint = nullptr;
  QToolButton* BtnActualSize = nullptr;
  QToolButton* btnFitWidth = nullptr;
  QToolButton* BtnFitPage = nullptr;
  QButtonGroup* ZoomGroup = nullptr;
  QToolButton* BtnFirstPage = nullptr;
  QToolButton* BtnPriorPage = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* EdtGotoPage = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton* BtnNextPage = nullptr;
  QToolButton* BtnLastPage = nullptr;
  QToolButton* BtnZoomIn = nullptr;
  QLineEdit* edZoom = nullptr;
  QToolButton* BtnZoomOut = nullptr;
  QToolButton* BtnClkRotate = nullptr;
  QToolButton* BtnResetRotate = nullptr;
  QToolButton* SearchButton = nullptr;
  QWidget* Panel2 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QSplitter* Splitter2 = nullptr;
  QWidget* Panel3 = nullptr;
  TkvPDFSearchPanel* kvPDFSearchPanel1 = nullptr;
  // The status bar's page panel, and the place for what went wrong.
  QLabel* SbPageNoPanel = nullptr;
  QLabel* SbMessage = nullptr;
  TkvPageJumpTimer* Timer1 = nullptr;
  std::array<QIcon, 4> ImageList1;

  // Declared before the viewer, which is bound to it and goes first.
  std::unique_ptr<TkvPDFDocument> kvPDFDocument1;
  std::unique_ptr<TkvPDFViewer> FViewer;
  TkvPasswordPrompt* FPasswordPrompt = nullptr;
  QDialog* FAboutBox = nullptr;
  QStringList FArguments;
  int FParamIndex = 1;
  bool FFirstShow = true;
  // The components of the running print jobs; each goes once its job has ended.
  std::vector<TkvPDFPrinter*> FPrintJobs;
  // While the zoom edit itself sets the zoom, the views that follow leave its text alone.
  bool FTypingZoom = false;
};
