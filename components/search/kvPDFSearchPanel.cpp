/*
 * Drives a text search from the query to the highlighted hit. Search picks the document, resets
 * the panel and starts FRunner, whose OnPage results go through PageSearched into the list;
 * OnFinished, StopSearch or a full list leads to SearchEnded. Choosing an entry leads to ShowHit,
 * which highlights the hit in the bound viewer. The panel registers as a viewer with the documents
 * in FDocument and FPDFDocument, so that DocumentMessage can discard the hits and clear those
 * pointers when a document goes away.
 */
#include "kvPDFSearchPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "kvPDFViewer.h"
#include "kvSearchDisplay.h"
#include "kvSearchList.h"
#include "kvSearchResultDisplay.h"
#include "kvTextSearchRunner.h"

TkvPDFSearchPanel::TkvPDFSearchPanel(QWidget* parent)
    : QWidget(parent),
      FQueryFace(new TkvSearchDisplay(this)),
      FResultFace(new TkvSearchResultDisplay(this)),
      FResultList(new TkvSearchList(this)),
      FRunner(new TkvTextSearchRunner(this)) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setMinimumSize(kWidth, kMinHeight);
  FResultList->setObjectName(QStringLiteral("FResultList"));
  FResultFace->hide();
  resize(kWidth, kHeight);
  Arrange();

  setTabOrder(&FQueryFace->SearchButton(), &FResultFace->NewSearchButton());
  setTabOrder(&FResultFace->NewSearchButton(), &FResultFace->StopButton());
  setTabOrder(&FResultFace->StopButton(), FResultList);

  connect(&FQueryFace->Edit(), &QLineEdit::textChanged, this,
          &TkvPDFSearchPanel::UpdateSearchButton);
  connect(&FQueryFace->Edit(), &QLineEdit::returnPressed, this, [this] {
    if (FQueryFace->SearchButton().isEnabled()) Search();
  });
  connect(&FQueryFace->SearchButton(), &QPushButton::clicked, this, &TkvPDFSearchPanel::Search);
  connect(&FResultFace->NewSearchButton(), &QPushButton::clicked, this,
          &TkvPDFSearchPanel::NewSearch);
  connect(&FResultFace->StopButton(), &QPushButton::clicked, this, &TkvPDFSearchPanel::StopSearch);
  connect(FResultList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowHit(current.row()); });
  // A click on the entry already chosen shows its hit again (the view may have moved).
  connect(FResultList, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { ShowHit(index.row()); });
  connect(FResultList, &TkvSearchList::OnStep, this, &TkvPDFSearchPanel::Step);
  connect(FRunner, &TkvTextSearchRunner::OnPage, this, &TkvPDFSearchPanel::PageSearched);
  connect(FRunner, &TkvTextSearchRunner::OnFinished, this, [this] { SearchEnded(false); });
  CreateKeys();
}

TkvPDFSearchPanel::~TkvPDFSearchPanel() {
  // FDocument and FPDFDocument are null here if their documents were destroyed earlier, so no dead
  // document is called.
  FRunner->Stop();
  if (FDocument) FDocument->RemoveViewer(this);
  if (FPDFDocument) FPDFDocument->RemoveViewer(this);
}

void TkvPDFSearchPanel::CreateKeys() {
  auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(next, &QShortcut::activated, this, &TkvPDFSearchPanel::FindNext);
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(previous, &QShortcut::activated, this, &TkvPDFSearchPanel::FindPrevious);
  // Esc belongs to the search only while one runs.
  FStopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  FStopKey->setEnabled(false);
  connect(FStopKey, &QShortcut::activated, this, &TkvPDFSearchPanel::StopSearch);
}

QString TkvPDFSearchPanel::About() const {
  return QStringLiteral("Orvex PDF engine: search panel");
}

// A search under way goes on; while inactive, Search refuses to start another.
void TkvPDFSearchPanel::SetActive(bool active) {
  FActive = active;
  FQueryFace->Edit().setEnabled(active);
  FQueryFace->CaseSensitive().setEnabled(active);
  FQueryFace->WholeWords().setEnabled(active);
  UpdateSearchButton();
}

// The field is assigned before Unwatch, which compares against it. If both fields held A and B is
// set, the first Unwatch keeps A because FDocument still names it; SetSearchedDocument then moves
// FDocument to B and unregisters A.
void TkvPDFSearchPanel::SetPDFDocument(TkvCustomPDFDocument* document) {
  TkvCustomPDFDocument* old = FPDFDocument;
  FPDFDocument = document;
  Watch(document);
  Unwatch(old);
  SetSearchedDocument(document);
  ResetFaces();
  UpdateSearchButton();
}

// A viewer without a document leaves FDocument as it was; Search asks the viewer again when it
// starts.
void TkvPDFSearchPanel::SetPDFViewer(TkvPDFViewer* viewer) {
  const bool changed = viewer != FPDFViewer;
  FPDFViewer = viewer;
  if (viewer && viewer->PDFDocument()) SetSearchedDocument(viewer->PDFDocument());
  // Hits of another viewer's document are no use in this one.
  if (changed || (viewer && viewer->PDFDocument())) ResetFaces();
  UpdateSearchButton();
}

void TkvPDFSearchPanel::SetSearchedDocument(TkvCustomPDFDocument* document) {
  if (document == FDocument) return;
  TkvCustomPDFDocument* old = FDocument;
  FDocument = document;
  Watch(document);
  Unwatch(old);
}

void TkvPDFSearchPanel::Watch(TkvCustomPDFDocument* document) {
  if (document) document->AddViewer(this);
}

// One registration serves both fields, so a document is released only when neither names it any
// more.
void TkvPDFSearchPanel::Unwatch(TkvCustomPDFDocument* document) {
  if (document && document != FDocument && document != FPDFDocument) {
    document->RemoveViewer(this);
  }
}

void TkvPDFSearchPanel::DocumentMessage(int message, TkvCustomPDFDocument& document) {
  if (&document == FDocument) {
    // The hits belong to a document that went or changed.
    ResetFaces();
    if (message == TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING) FDocument = nullptr;
  }
  if (message == TkvCustomPDFDocument::CM_KV_DOCUMENT_DESTROYING && &document == FPDFDocument) {
    FPDFDocument = nullptr;
  }
  // Runs last, since it calls IsLoaded on FDocument, which must be null by now if that document is
  // being destroyed.
  UpdateSearchButton();
}

void TkvPDFSearchPanel::UpdateSearchButton() {
  const bool enabled = FActive && FDocument && FDocument->IsLoaded() &&
                       !FQueryFace->Edit().text().trimmed().isEmpty();
  FQueryFace->SearchButton().setEnabled(enabled);
}

// Puts the panel back to the query face with no hits; the runner is stopped before the list it
// feeds is cleared.
void TkvPDFSearchPanel::ResetFaces() {
  FRunner->Stop();
  FStopKey->setEnabled(false);
  FResultFace->hide();
  FQueryFace->show();
  FResultList->Entries().Clear();
  RepaintViewer();
}

void TkvPDFSearchPanel::RepaintViewer() {
  if (!FPDFViewer || !FPDFViewer->PDFDocument() || !FPDFViewer->PDFDocument()->IsLoaded()) return;
  FPDFViewer->viewport()->update();
}

void TkvPDFSearchPanel::Search() {
  if (!FActive) return;
  FRunner->Stop();
  FResultList->Entries().Clear();
  // A bound viewer decides the document even when it has none; FPDFDocument counts only without a
  // viewer.
  TkvCustomPDFDocument* document = FPDFViewer ? FPDFViewer->PDFDocument() : FPDFDocument;
  if (!document || !document->IsLoaded()) return;
  SetSearchedDocument(document);
  ResetFaces();
  const QString query = FQueryFace->Edit().text().trimmed();
  if (query.isEmpty()) return;
  int options = 0;
  if (FQueryFace->CaseSensitive().isChecked())
    options |= TkvCustomPDFDocument::kSearchCaseSensitive;
  if (FQueryFace->WholeWords().isChecked()) options |= TkvCustomPDFDocument::kSearchWholeWords;
  FRunner->Start(document->Source(), query.toStdU16String(), options);
  FResultFace->ShowRunning(query);
  FQueryFace->hide();
  FResultFace->show();
  FStopKey->setEnabled(true);
  FResultList->setFocus();
}

void TkvPDFSearchPanel::NewSearch() {
  ResetFaces();
  UpdateSearchButton();
}

void TkvPDFSearchPanel::StopSearch() {
  if (!Searching()) return;
  FRunner->Stop();
  SearchEnded(true);
}

bool TkvPDFSearchPanel::Searching() const {
  return FRunner->Running();
}

void TkvPDFSearchPanel::PageSearched(const TkvSearchPageResult& page) {
  TkvSearchListModel& entries = FResultList->Entries();
  // False means the list is full: the runner is stopped, and the note goes in after the hits
  // already taken.
  if (!entries.AddPage(page)) {
    FRunner->Stop();
    entries.AddNote(QStringLiteral("Only the first %1 hits are listed")
                        .arg(TkvSearchListModel::kMaxEntries)
                        .toStdU16String());
    SearchEnded(true);
    return;
  }
  // A failure of the whole search has no page number and leaves the progress alone. For a result
  // covering pages 5 to 9 the progress shows 9; where LastPageNo is not above PageNo, PageNo is
  // shown.
  if (page.PageNo > 0) {
    FResultFace->ShowProgress(entries.HitCount(), std::max(page.PageNo, page.LastPageNo),
                              page.PageCount);
  }
}

void TkvPDFSearchPanel::SearchEnded(bool stopped) {
  FStopKey->setEnabled(false);
  FResultFace->ShowEnd(FResultList->Entries().HitCount(), stopped);
  emit OnSearchEnd();
}

// With the results face up this goes through NewSearch, so a running search stops and its hits are
// cleared.
void TkvPDFSearchPanel::FocusQuery() {
  if (!FQueryFace->isVisible()) NewSearch();
  FQueryFace->Edit().setFocus(Qt::ShortcutFocusReason);
  FQueryFace->Edit().selectAll();
}

// Works in two passes. With row 2 current, ShowHit(5) makes 5 current and returns;
// currentRowChanged then calls ShowHit(5) again, and now that the rows agree it goes on to the
// viewer. Without the return the hit would be shown twice. Notes and rows out of range have no hit
// and are ignored.
void TkvPDFSearchPanel::ShowHit(int row) {
  const TkvSearchElement* hit = FResultList->Entries().Hit(row);
  if (!hit) return;
  // Choosing the entry brings the call back here through the list.
  if (FResultList->CurrentRow() != row) {
    FResultList->SetCurrentRow(row);
    return;
  }
  RepaintViewer();
  if (!FPDFViewer || !FDocument || FPDFViewer->PDFDocument() != FDocument ||
      !FDocument->IsLoaded()) {
    return;
  }
  FPDFViewer->SetSearchHighlightColor(QColor::fromRgb(kHighlightColor));
  const TkvSearchRect& rect = hit->Rect;
  // Built from a size because QRect counts its bottom-right point as inside: Left 10 and Right 50
  // give a width of 40, where two corner points would give 41.
  FPDFViewer->ShowHighlight(
      QRect(QPoint(rect.Left, rect.Top), QSize(rect.Right - rect.Left, rect.Bottom - rect.Top)),
      hit->PageNo, true);
}

void TkvPDFSearchPanel::FindNext() {
  Step(1);
}

void TkvPDFSearchPanel::FindPrevious() {
  Step(-1);
}

void TkvPDFSearchPanel::Step(int direction) {
  const int row = FResultList->StepRow(direction);
  if (row >= 0) ShowHit(row);
}

void TkvPDFSearchPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

// The faces share one rectangle, as one is hidden while the other shows. At 262 by 528 the list is
// 246 wide and 528 - 160 - 8 = 360 high.
void TkvPDFSearchPanel::Arrange() {
  FQueryFace->setGeometry(0, 0, width(), TkvSearchFace::kHeight);
  FResultFace->setGeometry(0, 0, width(), TkvSearchFace::kHeight);
  FResultList->setGeometry(8, TkvSearchFace::kHeight, width() - 16,
                           height() - TkvSearchFace::kHeight - 8);
}
