/*
 * Builds the main window of a PDF reader and turns its buttons, keys, dropped files and first show
 * into actions on the open document. File names go to OpenSingleFile, which loads a fresh document
 * component and passes it to ShowDocument, where the old viewer and document are replaced. Page
 * and zoom live in the viewer: commands change them there, then UpdateStatusBar and UpdateButton
 * read them back into the controls. The checked zoom button is the window's memory of a fit, which
 * ReapplyFit renews when the view changes size. The toolbar is built first, since the client area
 * and the shortcuts use its widgets.
 */
#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "kvDroppedFiles.h"
#include "kvPDFDoc.h"
#include "kvPDFInfo.h"
#include "kvPDFPrinter.h"
#include "kvPDFSearchPanel.h"
#include "kvPDFViewer.h"
#include "kvPageJumpTimer.h"
#include "kvPageManager.h"
#include "kvPasswordDialogue.h"
#include "kvPasswordPrompt.h"
#include "kvRotationCycle.h"
#include "kvSettingsDlg.h"
#include "kvToolbarGlyphs.h"
#include "kvZoomStepper.h"

namespace {

using TkvGlyph = TkvToolbarGlyphs::TkvGlyph;

// The height is a button's side plus the layout's margins of 2 above and below: 32 + 2 + 2 = 36.
// Change one of them and the others have to follow.
constexpr int kToolbarHeight = 36;
constexpr int kButtonSide = 32;
constexpr int kGlyphSide = 22;
// The grey of an application's empty workspace.
constexpr QRgb kWorkspaceColour = 0xFFABABAB;
const QString kPdfFilter = QStringLiteral("Adobe PDF Files (*.pdf)");

}  // namespace

TfrmPDFReader::TfrmPDFReader(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      kvPDFDocument1(std::make_unique<TkvPDFDocument>()),
      FArguments(arguments) {
  setObjectName(QStringLiteral("frmPDFReader"));
  setWindowTitle(kCaption);
  setWindowIcon(TkvToolbarGlyphs::ApplicationIcon());
  // Set in the constructor, so the password dialogue and SaveCopy can call it without testing for
  // an empty function; whoever replaces it has to put in a callable one.
  ShowMessage = [this](const QString& text) { ShowMessageBox(text); };
  // The icons have to exist before CreateToolbar, which gives ImageList1[0] to the rotate button.
  // The array holds four, so kGlyphCount must not exceed that.
  for (int quarter = 0; quarter < TkvRotationCycle::kGlyphCount; ++quarter) {
    ImageList1[quarter] = TkvToolbarGlyphs::RotateGlyph(quarter);
  }
  // The order matters: CreateClientArea places Panel1, which CreateToolbar makes, and
  // CreateShortcuts ties keys to buttons that must already exist.
  CreateToolbar();
  CreateClientArea();
  CreateShortcuts();
  // Nothing to search, turn or reset before a document is open.
  EnableDocumentCommands(false);
  resize(kClientWidth, kClientHeight);
  // Centres the client area on the part of the screen that panels leave free. On a free area of
  // 1920 x 1080 at the origin the centres are (959, 539) and (391, 281), so the window moves to
  // (568, 258).
  if (QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TfrmPDFReader::~TfrmPDFReader() {
  // The zoom edit reports losing the focus while the closing window goes: not to this any more.
  edZoom->disconnect(this);
  // Freed here, so that whatever the viewer reports while it goes finds no viewer.
  FViewer.reset();
}

// Appends the button to the end of Panel1's layout, so the order of the calls is the order on the
// toolbar, and the layout has to be there before the first call. The command is a member function
// that runs on this window at each click.
QToolButton* TfrmPDFReader::AddButton(const char* name, const QString& hint, const QIcon& icon,
                                      void (TfrmPDFReader::*command)()) {
  auto* button = new QToolButton(Panel1);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setIcon(icon);
  button->setIconSize(QSize(kGlyphSide, kGlyphSide));
  button->setAutoRaise(true);
  button->setFixedSize(kButtonSide, kButtonSide);
  connect(button, &QToolButton::clicked, this, command);
  Panel1->layout()->addWidget(button);
  return button;
}

void TfrmPDFReader::CreateToolbar() {
  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kToolbarHeight);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(1);

  BtnOpenfile =
      AddButton("BtnOpenfile", QStringLiteral("Open"), TkvToolbarGlyphs::Glyph(TkvGlyph::glOpen),
                &TfrmPDFReader::BtnOpenfileClick);
  BtnSaveFile =
      AddButton("BtnSaveFile", QStringLiteral("Save a copy"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glSave), &TfrmPDFReader::BtnSaveFileClick);
  BtnPrint = AddButton("BtnPrint", QStringLiteral("Print"),
                       TkvToolbarGlyphs::Glyph(TkvGlyph::glPrint), &TfrmPDFReader::BtnPrintClick);
  bar->addSpacing(8);
  BtnActualSize = AddButton("BtnActualSize", QStringLiteral("Actual size"),
                            TkvToolbarGlyphs::Glyph(TkvGlyph::glActualSize),
                            &TfrmPDFReader::BtnActualSizeClick);
  btnFitWidth =
      AddButton("btnFitWidth", QStringLiteral("Fit Width"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glFitWidth), &TfrmPDFReader::btnFitWidthClick);
  BtnFitPage =
      AddButton("BtnFitPage", QStringLiteral("Fit page"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glFitPage), &TfrmPDFReader::BtnFitPageClick);
  // One of the three is down: the window remembers a fit by it.
  ZoomGroup = new QButtonGroup(this);
  // The group is exclusive by Qt's default: checking one button releases the others, and a click
  // on the checked one does not release it. UpdateButton and ReapplyFit count on this.
  for (QToolButton* button : {BtnActualSize, btnFitWidth, BtnFitPage}) {
    button->setCheckable(true);
    ZoomGroup->addButton(button);
  }
  BtnActualSize->setChecked(true);
  bar->addSpacing(8);
  BtnFirstPage =
      AddButton("BtnFirstPage", QStringLiteral("First page"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glFirstPage), &TfrmPDFReader::BtnFirstPageClick);
  BtnPriorPage =
      AddButton("BtnPriorPage", QStringLiteral("Prior page"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glPriorPage), &TfrmPDFReader::BtnPriorPageClick);

  Label1 = new QLabel(QStringLiteral("Go To Page"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  bar->addWidget(Label1);
  EdtGotoPage = new QLineEdit(Panel1);
  EdtGotoPage->setObjectName(QStringLiteral("EdtGotoPage"));
  EdtGotoPage->setFixedWidth(60);
  EdtGotoPage->setMaxLength(10);
  // Digits only, so no sign or decimal point can be typed. The empty text matches too, which lets
  // the user clear the edit before typing another page.
  EdtGotoPage->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtGotoPage));
  bar->addWidget(EdtGotoPage);
  Label2 = new QLabel(QStringLiteral(" of   "), Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  bar->addWidget(Label2);
  // The timer reads the edit through the first callback and delivers the page through the second,
  // so it needs to know nothing of this window.
  Timer1 = new TkvPageJumpTimer([this] { return EdtGotoPage->text(); },
                                [this](int page) { Timer1Timer(page); }, this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // textEdited reports only what the user types, not setText. UpdateButton can therefore write the
  // current page into the edit without starting a jump.
  connect(EdtGotoPage, &QLineEdit::textEdited, Timer1, &TkvPageJumpTimer::KeyTyped);
  connect(EdtGotoPage, &QLineEdit::returnPressed, Timer1, &TkvPageJumpTimer::KeyTyped);

  BtnNextPage =
      AddButton("BtnNextPage", QStringLiteral("Next page"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glNextPage), &TfrmPDFReader::BtnNextPageClick);
  BtnLastPage =
      AddButton("BtnLastPage", QStringLiteral("Last page"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glLastPage), &TfrmPDFReader::BtnLastPageClick);
  bar->addSpacing(8);
  // The two zoom buttons' names are the other way round from what they do.
  BtnZoomIn =
      AddButton("BtnZoomIn", QStringLiteral("Zoom Out"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glZoomOut), &TfrmPDFReader::BtnZoomInClick);
  edZoom = new QLineEdit(Panel1);
  edZoom->setObjectName(QStringLiteral("edZoom"));
  edZoom->setFixedWidth(53);
  edZoom->setMaxLength(8);
  // Every part of the pattern is optional, so "", "." and "12." can all stand while a number is
  // being typed; edZoomChange sorts out those that do not parse.
  edZoom->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edZoom));
  // Two signals, two stages: each edit by the user applies the zoom at once but leaves the text
  // alone, while Return or leaving the edit also rewrites the text with the zoom in force.
  connect(edZoom, &QLineEdit::textEdited, this, &TfrmPDFReader::edZoomChange);
  connect(edZoom, &QLineEdit::editingFinished, this, &TfrmPDFReader::edZoomExit);
  bar->addWidget(edZoom);
  BtnZoomOut =
      AddButton("BtnZoomOut", QStringLiteral("Zoom In"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glZoomIn), &TfrmPDFReader::BtnZoomOutClick);
  bar->addSpacing(8);
  BtnClkRotate = AddButton("BtnClkRotate", QStringLiteral("Rotate Clockwise"), ImageList1[0],
                           &TfrmPDFReader::BtnClkRotateClick);
  BtnResetRotate = AddButton("BtnResetRotate", QStringLiteral("Reset Rotation"),
                             TkvToolbarGlyphs::Glyph(TkvGlyph::glResetRotation),
                             &TfrmPDFReader::BtnResetRotateClick);
  SearchButton =
      AddButton("SearchButton", QStringLiteral("Search Text"),
                TkvToolbarGlyphs::Glyph(TkvGlyph::glSearch), &TfrmPDFReader::SearchButtonClick);
  SearchButton->setText(QStringLiteral("Search"));
  SearchButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The glyph to the right of the caption.
  SearchButton->setLayoutDirection(Qt::RightToLeft);
  // AddButton made it square; the caption needs the extra width, so the size is set again here.
  SearchButton->setFixedSize(70, kButtonSide);
  bar->addStretch();

  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* right = new QHBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(1);
  bar->addWidget(Panel2);
  // The last two buttons go into Panel2, at the right end of the toolbar.
  QLayout* toolbar = Panel1->layout();
  SpeedButton2 =
      AddButton("SpeedButton2", QStringLiteral("About"), TkvToolbarGlyphs::Glyph(TkvGlyph::glAbout),
                &TfrmPDFReader::SpeedButton2Click);
  SpeedButton1 =
      AddButton("SpeedButton1", QStringLiteral("Exit"), TkvToolbarGlyphs::Glyph(TkvGlyph::glExit),
                &TfrmPDFReader::SpeedButton1Click);
  // AddButton has put both buttons in Panel1's layout behind Panel2, so each is taken out of that
  // layout before it joins the other. The loop's order gives About first and Exit at the far
  // right.
  for (QToolButton* button : {SpeedButton2, SpeedButton1}) {
    toolbar->removeWidget(button);
    button->setParent(Panel2);
    right->addWidget(button);
  }
}

void TfrmPDFReader::CreateClientArea() {
  Panel3 = new QWidget;
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setAutoFillBackground(true);
  QPalette workspace = Panel3->palette();
  workspace.setColor(QPalette::Window, QColor::fromRgb(kWorkspaceColour));
  Panel3->setPalette(workspace);
  // This layout stays empty until ShowDocument puts a viewer in it; until then the grey background
  // shows.
  auto* viewerPlace = new QVBoxLayout(Panel3);
  viewerPlace->setContentsMargins(0, 0, 0, 0);

  kvPDFSearchPanel1 = new TkvPDFSearchPanel;
  kvPDFSearchPanel1->setObjectName(QStringLiteral("kvPDFSearchPanel1"));
  kvPDFSearchPanel1->SetVersion(QStringLiteral("2.5"));
  kvPDFSearchPanel1->SetActive(true);

  Splitter2 = new QSplitter(Qt::Horizontal);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setChildrenCollapsible(false);
  Splitter2->addWidget(Panel3);
  Splitter2->addWidget(kvPDFSearchPanel1);
  // Extra width goes to the viewer's side, while the search panel keeps its own. The starting
  // sizes are 784 - 262 = 522 and 262.
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  Splitter2->setSizes({kClientWidth - kSearchPanelWidth, kSearchPanelWidth});

  auto* client = new QWidget;
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Panel1 was made without a parent; adding it to this layout gives it one, and with it an owner.
  column->addWidget(Panel1);
  column->addWidget(Splitter2, 1);
  setCentralWidget(client);

  statusBar()->setObjectName(QStringLiteral("SbPageNo"));
  SbPageNoPanel = new QLabel;
  SbPageNoPanel->setObjectName(QStringLiteral("SbPageNoPanel"));
  SbPageNoPanel->setMinimumWidth(50);
  statusBar()->addWidget(SbPageNoPanel);
  SbMessage = new QLabel;
  SbMessage->setObjectName(QStringLiteral("SbMessage"));
  statusBar()->addWidget(SbMessage, 1);
  BtnCancelPrint = new QToolButton;
  BtnCancelPrint->setObjectName(QStringLiteral("BtnCancelPrint"));
  BtnCancelPrint->setText(QStringLiteral("Cancel printing"));
  BtnCancelPrint->setAutoRaise(true);
  // Hidden until PrintDocument starts a job, and hidden again when the last running job reports
  // its end.
  BtnCancelPrint->hide();
  connect(BtnCancelPrint, &QToolButton::clicked, this, &TfrmPDFReader::CancelPrinting);
  statusBar()->addPermanentWidget(BtnCancelPrint);
}

void TfrmPDFReader::CreateShortcuts() {
  // The desktop's usual keys, each pressing the button of its command (which does nothing
  // while the button is disabled).
  const std::pair<QKeySequence, QToolButton*> keys[] = {
      {QKeySequence::Open, BtnOpenfile},
      {QKeySequence::Save, BtnSaveFile},
      {QKeySequence::Print, BtnPrint},
      {QKeySequence::ZoomIn, BtnZoomOut},
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), BtnZoomOut},
      {QKeySequence::ZoomOut, BtnZoomIn},
      {QKeySequence(Qt::CTRL | Qt::Key_0), BtnActualSize},
      {QKeySequence(Qt::Key_PageUp), BtnPriorPage},
      {QKeySequence(Qt::Key_PageDown), BtnNextPage},
      {QKeySequence(Qt::Key_Home), BtnFirstPage},
      {QKeySequence(Qt::CTRL | Qt::Key_Home), BtnFirstPage},
      {QKeySequence(Qt::Key_End), BtnLastPage},
      {QKeySequence(Qt::CTRL | Qt::Key_End), BtnLastPage},
      {QKeySequence::Quit, SpeedButton1},
  };
  // A standard key may have no binding on a platform. Its sequence is then empty and the shortcut
  // never fires, so the button stays the way to that command.
  for (const auto& [sequence, button] : keys) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
  }
  // The print preview: Ctrl+Shift+P, or from the print button's context menu.
  auto* preview = new QAction(QStringLiteral("Print preview..."), this);
  preview->setObjectName(QStringLiteral("ActPrintPreview"));
  preview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  connect(preview, &QAction::triggered, this, &TfrmPDFReader::PrintPreview);
  // Added twice on purpose: to the window, so that the key works wherever the focus is in it, and
  // to the button, whose actions make up its context menu. The key does not depend on the button
  // being enabled, so PrintPreview checks for a document itself.
  addAction(preview);
  BtnPrint->addAction(preview);
  BtnPrint->setContextMenuPolicy(Qt::ActionsContextMenu);
  // What the open document says about itself: Alt+Return, or from the save button's menu.
  auto* properties = new QAction(QStringLiteral("Document Properties\u2026"), this);
  properties->setObjectName(QStringLiteral("ActDocumentProperties"));
  properties->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
  connect(properties, &QAction::triggered, this, &TfrmPDFReader::ShowDocumentProperties);
  addAction(properties);
  BtnSaveFile->addAction(properties);
  BtnSaveFile->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Find shows the search panel (it does not hide it) and puts the focus in its query.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, &TfrmPDFReader::ShowSearch);
}

bool TfrmPDFReader::event(QEvent* event) {
  if (event->type() == WM_FIRST_SHOW) {
    FormFirstShow();
    return true;
  }
  return QMainWindow::event(event);
}

// The event is posted, not handled here, so the opening of the file waits until control is back in
// the event loop. A window hidden and shown again before then posts a second event, which
// FormFirstShow ignores.
void TfrmPDFReader::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FFirstShow) QCoreApplication::postEvent(this, new QEvent(WM_FIRST_SHOW));
}

void TfrmPDFReader::FormFirstShow() {
  if (!FFirstShow) return;
  // Cleared before the file opens: a password request may run an event loop of its own, and a
  // second first-show event handled there must not open the file again.
  FFirstShow = false;
  if (FParamIndex < FArguments.size() && !FArguments[FParamIndex].isEmpty()) {
    OpenSingleFile(FArguments[FParamIndex]);
  }
  // Drops are taken only from here on, after the command line's file is dealt with; both drag
  // handlers test this flag.
  setAcceptDrops(true);
}

void TfrmPDFReader::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Resizes also come before any document is open; DocumentLoaded tests for the viewer first, so
  // they pass without effect.
  if (DocumentLoaded()) ReapplyFit();
}

void TfrmPDFReader::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting here is what makes Qt deliver the drop. A drag without local files is left
  // unaccepted.
  if (acceptDrops() && event->mimeData() &&
      !TkvDroppedFiles::LocalFiles(*event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void TfrmPDFReader::dropEvent(QDropEvent* event) {
  if (!acceptDrops() || !event->mimeData()) return;
  // The names are copied out now, because the mime data belongs to the event and may be gone when
  // the timer's function runs. That function holds its own copy of the list.
  const QStringList files = TkvDroppedFiles::LocalFiles(*event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // The drop ends first; then the files open one after the other (each may ask for a
  // password), and the last one stays shown.
  QTimer::singleShot(0, this, [this, files] {
    for (const QString& file : files) OpenSingleFile(file);
  });
}

// Loads fileName into a new component and shows it. The result is false both when loading throws
// and when it ends without a loaded document; in the second case ShowDocument still takes over the
// component and puts the reason in the status bar.
bool TfrmPDFReader::OpenSingleFile(const QString& fileName) {
  // A new component loads the file, so that a file that fails leaves the open document and
  // its viewer untouched.
  auto document = std::make_unique<TkvPDFDocument>();
  // The character map folder and the password handler are set before SetFilename, because the file
  // is loaded in that call and would not see what is set later.
  document->SetCMapFolder(
      QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/cmaps"))
          .toStdString());
  if (FPasswordPrompt) {
    document->OnPassword = [this](TkvCustomPDFDocument&, std::string& password,
                                  bool& continueLoading,
                                  int tries) { RequestPassword(password, continueLoading, tries); };
  }
  try {
    document->SetFilename(QFile::encodeName(fileName).toStdString());
  } catch (const std::exception& error) {
    ReportOpenFailure(fileName, QString::fromUtf8(error.what()));
    return false;
  }
  ShowDocument(std::move(document), fileName);
  return DocumentLoaded();
}

void TfrmPDFReader::ReportOpenFailure(const QString& fileName, const QString& reason) {
  // Both values go into one arg call, which fills the two places in a single pass. With chained
  // calls, a file name containing "%2" would have the reason written into it.
  SbMessage->setText(
      QStringLiteral("Cannot open %1: %2").arg(QFileInfo(fileName).fileName(), reason));
  std::fprintf(stderr, "orvex-reader: cannot open %s: %s\n", QFile::encodeName(fileName).data(),
               reason.toUtf8().data());
}

void TfrmPDFReader::ShowDocument(std::unique_ptr<TkvPDFDocument> document,
                                 const QString& fileName) {
  // The viewer is bound to the old document, so it has to go before the next line frees that
  // document.
  FViewer.reset();
  kvPDFDocument1 = std::move(document);
  // Panel3 is the Qt parent, yet FViewer is the owner: a widget that is deleted takes itself off
  // its parent's list, so it is not deleted twice as long as FViewer lets go before Panel3 does.
  FViewer = std::make_unique<TkvPDFViewer>(Panel3);
  FViewer->setObjectName(QStringLiteral("kvPDFViewer1"));
  Panel3->layout()->addWidget(FViewer.get());
  FViewer->SetPDFDocument(kvPDFDocument1.get());
  FViewer->show();
  // The viewer takes its size now: the fit below reads it.
  Panel3->layout()->activate();
  kvPDFSearchPanel1->SetPDFViewer(FViewer.get());
  kvPDFSearchPanel1->hide();
  Splitter2->refresh();

  if (DocumentLoaded()) {
    FViewer->SetZoom(100);
    FViewer->SetCurrentPageIndex(1);
    FViewer->SetActive(false);
    FViewer->SetRotationAngle(TkvRotationAngle::ra0);
    FViewer->SetActive(true);
    // Comes before setFocus: the page edit is still disabled when the first document opens, and a
    // disabled widget does not take the focus.
    UpdateButton();
    UpdateStatusBar();
    EdtGotoPage->setFocus();
    ShowRotation(TkvRotationAngle::ra0);
    SbMessage->clear();
  } else {
    SbMessage->setText(QStringLiteral("%1 was not opened: it needs a password")
                           .arg(QFileInfo(fileName).fileName()));
  }
  // Connected only now, so page changes reported during the setup above do not reach the window.
  // The connection ends with the viewer, so each new one needs its own.
  connect(FViewer.get(), &TkvPDFViewer::OnPageChange, this,
          &TfrmPDFReader::kvPDFViewer1ViewerChange);
  // This is how a fresh document comes to follow the window's width: UpdateStatusBar calls
  // UpdateButton, which finds the zoom equal to the fit and checks btnFitWidth, and the ReapplyFit
  // queued below, like each later resize, acts on that check.
  SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztFitWidth));
  UpdateStatusBar();
  UpdateCaption(fileName);
  // The pages' column may have brought in a vertical scroll bar that narrows the view: fit
  // once more when it is in place.
  QTimer::singleShot(0, this, &TfrmPDFReader::ReapplyFit);
}

void TfrmPDFReader::UpdateCaption(const QString& fileName) {
  if (!DocumentLoaded()) {
    setWindowTitle(kCaption);
    return;
  }
  QString title;
  if (TkvPDFInfo* info = kvPDFDocument1->DocInfo()) {
    // Runs of white space become one space and the ends are trimmed, so "  Annual \n report "
    // gives "Annual report". A title of blanks alone becomes empty, and the file's name is used
    // instead.
    title = QString::fromStdU16String(info->Title()).simplified();
  }
  if (title.isEmpty()) title = QFileInfo(fileName).fileName();
  setWindowTitle(kCaption + QStringLiteral(" - ") + title);
}

bool TfrmPDFReader::DocumentLoaded() const {
  // The viewer is tested first because there is none before the first opening, nor while the
  // window is being destroyed.
  return FViewer && kvPDFDocument1->IsLoaded();
}

// Open, About and Exit are not in the list, so they work without a document. Passing true enables
// all of these controls; UpdateButton then switches off those that have nothing to do.
void TfrmPDFReader::EnableDocumentCommands(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           BtnSaveFile, BtnPrint, BtnActualSize, btnFitWidth, BtnFitPage, BtnFirstPage,
           BtnPriorPage, EdtGotoPage, BtnNextPage, BtnLastPage, BtnZoomIn, edZoom, BtnZoomOut,
           BtnClkRotate, BtnResetRotate, SearchButton}) {
    control->setEnabled(enabled);
  }
}

void TfrmPDFReader::UpdateButton() {
  if (!DocumentLoaded()) {
    EnableDocumentCommands(false);
    return;
  }
  EnableDocumentCommands(true);
  // Runs after everything was enabled, so only the ends need handling: on page 1 of 5 First and
  // Prior go off, on page 5 Next and Last. A document of one page disables all four.
  BtnFirstPage->setEnabled(!FViewer->IsFirstPage());
  BtnPriorPage->setEnabled(!FViewer->IsFirstPage());
  BtnNextPage->setEnabled(!FViewer->IsLastPage());
  BtnLastPage->setEnabled(!FViewer->IsLastPage());
  // The last of the three whose zoom is the current one is down; with none, the one before
  // stays down.
  const long zoom = std::lround(FViewer->Zoom());
  const std::pair<TkvStdZoomType, QToolButton*> standard[] = {
      {TkvStdZoomType::sztActualSize, BtnActualSize},
      {TkvStdZoomType::sztFitPage, BtnFitPage},
      {TkvStdZoomType::sztFitWidth, btnFitWidth}};
  for (const auto& [type, button] : standard) {
    // Compared in whole percents, since a computed fit is rarely a round number. With actual size
    // 100 and fit width 100.3 both round to 100; fit width stands last in the table, so its button
    // ends up down.
    if (std::lround(FViewer->GetStdZoom(type)) == zoom) button->setChecked(true);
  }
  // A zoom button at the end of the range would do nothing.
  BtnZoomIn->setEnabled(FViewer->Zoom() > TkvPageManager::kMinZoom);
  BtnZoomOut->setEnabled(FViewer->Zoom() < TkvPageManager::kMaxZoom);
  // A page being typed stays until the view goes there.
  if (!Timer1->IsRunning()) EdtGotoPage->setText(QString::number(FViewer->CurrentPageIndex()));
  Label2->setText(QStringLiteral(" of ") + QString::number(FViewer->PageCount()));
}

void TfrmPDFReader::UpdateStatusBar() {
  if (!FViewer) return;
  SbPageNoPanel->setText(
      QStringLiteral("Page %1 of %2").arg(FViewer->CurrentPageIndex()).arg(FViewer->PageCount()));
  // setText does not raise textEdited, so writing the zoom here does not come back through
  // edZoomChange. While the user types, the text stays: "15" on the way to "150" must not be
  // reformatted.
  if (!FTypingZoom) edZoom->setText(TkvZoomStepper::Format(FViewer->Zoom()));
  // The zoom edit's change updates the buttons.
  UpdateButton();
}

void TfrmPDFReader::SetViewerZoom(double zoom) {
  if (FViewer) FViewer->SetZoom(zoom);
}

// Works out the fit from the view's present size, so the layout has to be settled before the call.
// With neither fit button down the zoom is kept, as for actual size.
void TfrmPDFReader::ReapplyFit() {
  if (!DocumentLoaded()) return;
  if (btnFitWidth->isChecked()) {
    SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztFitWidth));
    UpdateStatusBar();
  }
  if (BtnFitPage->isChecked()) {
    SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztFitPage));
    UpdateStatusBar();
  }
}

void TfrmPDFReader::ShowRotation(TkvRotationAngle angle) {
  BtnClkRotate->setIcon(ImageList1[TkvRotationCycle::GlyphIndex(angle)]);
}

void TfrmPDFReader::RequestPassword(std::string& password, bool& continueLoading, int tries) {
  // The prompt is dereferenced without a test. OpenSingleFile installs the handler that leads here
  // only when a prompt is set, so the prompt has to stay set for as long as that document may ask.
  TkvPasswordDialogue(*FPasswordPrompt, ShowMessage).Request(password, continueLoading, tries);
}

void TfrmPDFReader::ShowMessageBox(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                  this);
  box.exec();
}

void TfrmPDFReader::BtnOpenfileClick() {
  const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(), kPdfFilter);
  if (!fileName.isEmpty()) OpenSingleFile(fileName);
}

void TfrmPDFReader::BtnSaveFileClick() {
  if (!DocumentLoaded()) return;
  QFileDialog SaveDialog1(this);
  SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1.setNameFilter(kPdfFilter);
  // A name typed without an extension gets this one: "report" becomes "report.pdf".
  SaveDialog1.setDefaultSuffix(QStringLiteral("pdf"));
  if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty()) return;
  SaveCopy(SaveDialog1.selectedFiles().constFirst());
}

void TfrmPDFReader::ShowDocumentProperties() {
  if (!DocumentLoaded()) return;
  // Information only: the reader saves copies without the settings dialog.
  TkvPDFSettingsDlg dialog(this);
  dialog.Bind(kvPDFDocument1.get());
  dialog.SetInformationOnly(true);
  dialog.exec();
}

bool TfrmPDFReader::SaveCopy(const QString& fileName) {
  if (!DocumentLoaded()) return false;
  // Taken before saving, as a copy: the reopening below replaces the component that holds the
  // name.
  const QString source = QFile::decodeName(QByteArray::fromStdString(kvPDFDocument1->Filename()));
  try {
    kvPDFDocument1->SaveToFile(QFile::encodeName(fileName).toStdString(), false);
  } catch (const std::exception& error) {
    ShowMessage(QString::fromUtf8(error.what()));
    // A save that failed before it began leaves the document open as it was.
    if (kvPDFDocument1->IsLoaded()) return false;
  }
  const bool saved = !kvPDFDocument1->IsLoaded();
  // Reopening builds a new document and viewer, so the page, zoom and rotation start afresh: page
  // 1, unturned, fitted to the width.
  OpenSingleFile(source);
  return saved;
}

void TfrmPDFReader::BtnPrintClick() {
  PrintDocument();
}

void TfrmPDFReader::SetUpPrinter(TkvPDFPrinter& printer) {
  printer.SetPDFDocument(kvPDFDocument1.get());
  printer.SetScaling(TkvPDFPageScaling::psFitPage);
  printer.SetAutoRotate(false);
  connect(&printer, &TkvPDFPrinter::OnPrintError, SbMessage, &QLabel::setText);
  // Called last, so that it can override the settings above, and before the job or the preview
  // starts.
  if (PreparePrinter) PreparePrinter(printer);
}

void TfrmPDFReader::PrintDocument() {
  if (!DocumentLoaded()) return;
  // The job runs on a thread of its own; its component goes once the job has ended.
  auto* printer = new TkvPDFPrinter(this);
  SetUpPrinter(*printer);
  // Set after SetUpPrinter, so PreparePrinter cannot turn this one off.
  printer->SetShowSetupDialog(true);
  connect(
      printer, &TkvPDFPrinter::OnPrintProgress, SbMessage, [this](qint64 printed, qint64 sheets) {
        // The signal counts the sheets already done, so 0 of 5 reads "Printing sheet 1 of 5".
        SbMessage->setText(QStringLiteral("Printing sheet %1 of %2").arg(printed + 1).arg(sheets));
      });
  connect(printer, &TkvPDFPrinter::OnPrintFinished, this, [this, printer](bool printed) {
    // A failure's message stays in the status bar; the progress goes.
    if (printer->LastError().isEmpty()) {
      SbMessage->setText(printed ? QString() : QStringLiteral("Printing cancelled"));
    }
    // deleteLater, not delete: the printer is still sending the signal that runs this function.
    // Only the pointer's value is used in the next line, to take the job off the list.
    printer->deleteLater();
    std::erase(FPrintJobs, printer);
    BtnCancelPrint->setVisible(!FPrintJobs.empty());
  });
  if (printer->PrintInBackground()) {
    FPrintJobs.push_back(printer);
    BtnCancelPrint->show();
  } else {
    // No job started, so there is no end to wait for and the component can go at once.
    delete printer;
  }
}

void TfrmPDFReader::CancelPrinting() {
  // This only asks the jobs to stop. Each stays in the list, and the button stays visible, until
  // its OnPrintFinished arrives.
  for (TkvPDFPrinter* printer : FPrintJobs) printer->CancelPrint();
}

void TfrmPDFReader::PrintPreview() {
  if (!DocumentLoaded()) return;
  TkvPDFPrinter printer(this);
  SetUpPrinter(printer);
  printer.ShowPrintPreview(this);
}

void TfrmPDFReader::BtnFirstPageClick() {
  if (!DocumentLoaded()) return;
  // The four page commands share this form: move the viewer, then refresh the controls from the
  // page it reports. Their buttons switch themselves off at either end that way.
  FViewer->FirstPage();
  UpdateButton();
  UpdateStatusBar();
}

void TfrmPDFReader::BtnPriorPageClick() {
  if (!DocumentLoaded()) return;
  FViewer->PrevPage();
  UpdateButton();
  UpdateStatusBar();
}

void TfrmPDFReader::BtnNextPageClick() {
  if (!DocumentLoaded()) return;
  FViewer->NextPage();
  UpdateButton();
  UpdateStatusBar();
}

void TfrmPDFReader::BtnLastPageClick() {
  if (!DocumentLoaded()) return;
  FViewer->LastPage();
  UpdateButton();
  UpdateStatusBar();
}

void TfrmPDFReader::BtnActualSizeClick() {
  if (!DocumentLoaded()) return;
  SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztActualSize));
  UpdateStatusBar();
}

void TfrmPDFReader::btnFitWidthClick() {
  if (!DocumentLoaded()) return;
  SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztFitWidth));
  UpdateStatusBar();
}

void TfrmPDFReader::BtnFitPageClick() {
  if (!DocumentLoaded()) return;
  SetViewerZoom(FViewer->GetStdZoom(TkvStdZoomType::sztFitPage));
  UpdateStatusBar();
}

void TfrmPDFReader::BtnZoomOutClick() {
  if (!DocumentLoaded()) return;
  // The stepper gets the edit's text as well as the viewer's zoom, because the text may hold
  // something typed that is not a number.
  SetViewerZoom(TkvZoomStepper::ZoomIn(edZoom->text(), FViewer->Zoom()));
  UpdateStatusBar();
}

void TfrmPDFReader::BtnZoomInClick() {
  if (!DocumentLoaded()) return;
  SetViewerZoom(TkvZoomStepper::ZoomOut(edZoom->text(), FViewer->Zoom()));
  UpdateStatusBar();
}

void TfrmPDFReader::edZoomChange(const QString& text) {
  // Text that is no number yet ("", ".") leaves the zoom as it is while the user types.
  const std::optional<double> zoom = TkvZoomStepper::Parse(text);
  if (!zoom || !DocumentLoaded()) return;
  FTypingZoom = true;
  SetViewerZoom(*zoom);
  // Reset before UpdateButton, which does not touch the zoom's text. UpdateStatusBar is avoided
  // here, as it would now rewrite what the user is typing.
  FTypingZoom = false;
  UpdateButton();
}

void TfrmPDFReader::edZoomExit() {
  if (!DocumentLoaded()) return;
  if (const std::optional<double> zoom = TkvZoomStepper::Parse(edZoom->text())) {
    SetViewerZoom(*zoom);
  }
  // The edit shows the zoom the viewer took (clamped, rounded), or again the one it kept.
  UpdateStatusBar();
}

void TfrmPDFReader::Timer1Timer(int page) {
  if (!DocumentLoaded()) return;
  // The buttons and labels are read back from the viewer afterwards, so they show the page it
  // actually went to and not the number typed.
  FViewer->GoToPage(page, 0, 0);
  UpdateButton();
  UpdateStatusBar();
}

void TfrmPDFReader::BtnClkRotateClick() {
  if (!DocumentLoaded()) return;
  const TkvRotationAngle angle = TkvRotationCycle::Next(FViewer->RotationAngle());
  FViewer->SetRotationAngle(angle);
  ShowRotation(angle);
  // A turned page has another width: a fit chosen before still holds.
  ReapplyFit();
}

void TfrmPDFReader::BtnResetRotateClick() {
  if (!DocumentLoaded()) return;
  FViewer->SetRotationAngle(TkvRotationAngle::ra0);
  ShowRotation(TkvRotationAngle::ra0);
  ReapplyFit();
}

void TfrmPDFReader::SearchButtonClick() {
  if (!DocumentLoaded()) return;
  // A toggle: ShowSearch calls this only while the panel is hidden, otherwise Find would close it.
  kvPDFSearchPanel1->setVisible(!kvPDFSearchPanel1->isVisible());
  // The viewer takes its new width before the fit is worked out.
  Splitter2->refresh();
  ReapplyFit();
  UpdateStatusBar();
}

void TfrmPDFReader::ShowSearch() {
  if (!DocumentLoaded()) return;
  if (!kvPDFSearchPanel1->isVisible()) SearchButtonClick();
  kvPDFSearchPanel1->FocusQuery();
}

void TfrmPDFReader::SpeedButton2Click() {
  // Without a box set through SetAboutBox the button does nothing.
  if (FAboutBox) FAboutBox->exec();
}

void TfrmPDFReader::SpeedButton1Click() {
  close();
}

// Covers page changes that start in the viewer itself, not from a button. Commands that move the
// page may pass through here too, which does no harm: the refresh only reads the viewer again.
void TfrmPDFReader::kvPDFViewer1ViewerChange() {
  UpdateButton();
  UpdateStatusBar();
}
