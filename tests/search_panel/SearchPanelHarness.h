#pragma once

#include <QString>

#include <memory>
#include <string>

#include "kvPDFDoc.h"
#include "kvPDFSearchPanel.h"

class QWidget;

// A search panel on screen, bound to a document opened from bytes (no viewer).
class PanelWithDocument {
 public:
  explicit PanelWithDocument(const std::string& pdf);

  TkvPDFDocument& Document() { return *FDocument; }
  TkvPDFSearchPanel& Panel() { return FPanel; }
  void DestroyDocument() { FDocument.reset(); }

 private:
  std::unique_ptr<TkvPDFDocument> FDocument;
  TkvPDFSearchPanel FPanel;
};

// Types query into panel's edit, sets the options, presses Search and waits until the search
// has ended; false when it did not end in time.
bool SearchFor(TkvPDFSearchPanel& panel, const QString& query, bool caseSensitive = false,
               bool wholeWords = false);
// Sets the text, options and presses Search without waiting.
void StartSearch(TkvPDFSearchPanel& panel, const QString& query);
// Runs the event loop for ms milliseconds.
void Idle(int ms);
// Clicks entry row of the panel's list.
void ClickEntry(TkvPDFSearchPanel& panel, int row);
// The text the state label and the count edit show.
QString StateText(const TkvPDFSearchPanel& panel);
QString CountText(const TkvPDFSearchPanel& panel);
