#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "kvCstPDFDoc.h"
#include "kvPDFViewer.h"
#include "kvSearchPageResult.h"

class QShortcut;
class TkvSearchDisplay;
class TkvSearchList;
class TkvSearchResultDisplay;
class TkvTextSearchRunner;

// A ready-made panel that searches the text of the document a viewer shows and jumps to the
// hits. Two faces stacked at its top — the query face (what to search for, the options,
// Search) and the results face (what was searched for, the count, New Search, Stop) — above
// the list of hits. The search runs off the user interface thread, on a document instance of
// its own, and the list grows page by page while it runs; choosing a hit scrolls the viewer to
// it and tints it.
//
// Keys: Enter in the query searches; F3 / Shift+F3 anywhere in the window, and Enter /
// Shift+Enter in the list, step to the next / previous hit; Esc stops a search under way.
class TkvPDFSearchPanel : public QWidget, public TkvDocumentViewer {
  Q_OBJECT

 public:
  static constexpr QRgb kHighlightColor = 0xFF99C1DA;  // red 153, green 193, blue 218
  static constexpr int kWidth = 262;
  static constexpr int kHeight = 528;
  static constexpr int kMinHeight = 160;

  explicit TkvPDFSearchPanel(QWidget* parent = nullptr);
  ~TkvPDFSearchPanel() override;

  QString About() const;
  QString Version() const { return FVersion; }
  void SetVersion(const QString& version) { FVersion = version; }
  bool Active() const { return FActive; }
  void SetActive(bool active);
  // The document searched when no viewer is bound.
  TkvCustomPDFDocument* PDFDocument() const { return FPDFDocument; }
  void SetPDFDocument(TkvCustomPDFDocument* document);
  TkvPDFViewer* PDFViewer() const { return FPDFViewer; }
  void SetPDFViewer(TkvPDFViewer* viewer);

  // The Search button: searches the bound viewer's document (else PDFDocument) for the
  // query; only the list is emptied when there is no loaded document.
  void Search();
  // The New Search button: stops a search under way and shows the query face again.
  void NewSearch();
  // Stop (and Esc): the search ends after the page under way; its hits stay.
  void StopSearch();
  bool Searching() const;
  // Shows the query face with its text selected and puts the focus in it (Ctrl+F).
  void FocusQuery();
  // Makes row the chosen entry and, when it is a hit, shows it in the viewer.
  void ShowHit(int row);
  // F3 / Shift+F3: the next / previous hit, round at the ends.
  void FindNext();
  void FindPrevious();

  TkvSearchDisplay& QueryFace() const { return *FQueryFace; }
  TkvSearchResultDisplay& ResultFace() const { return *FResultFace; }
  TkvSearchList& ResultList() const { return *FResultList; }

  void DocumentMessage(int message, TkvCustomPDFDocument& document) override;

 signals:
  // A search went through its last page, or was stopped.
  void OnSearchEnd();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateKeys();
  // The faces across the top, the list below them to 8 pixels from the other edges.
  void Arrange();
  void ResetFaces();
  void UpdateSearchButton();
  void SetSearchedDocument(TkvCustomPDFDocument* document);
  void Watch(TkvCustomPDFDocument* document);
  void Unwatch(TkvCustomPDFDocument* document);
  void RepaintViewer();
  void PageSearched(const TkvSearchPageResult& page);
  void SearchEnded(bool stopped);
  void Step(int direction);

  TkvSearchDisplay* FQueryFace;
  TkvSearchResultDisplay* FResultFace;
  TkvSearchList* FResultList;
  TkvTextSearchRunner* FRunner;
  QShortcut* FStopKey = nullptr;
  QString FVersion = QStringLiteral("3.4");
  bool FActive = true;
  // The document searched (the bound viewer's, else PDFDocument), and PDFDocument.
  TkvCustomPDFDocument* FDocument = nullptr;
  TkvCustomPDFDocument* FPDFDocument = nullptr;
  QPointer<TkvPDFViewer> FPDFViewer;
};
