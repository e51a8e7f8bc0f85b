#pragma once

#include <QObject>

// The search panel with a document and no viewer, under the offscreen platform: its faces, the
// Search button's rules, searching page by page off the user interface thread, pages that
// cannot be searched, stopping, New Search, and documents or panels that go while a search
// runs.
class TkvPDFSearchPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void createdWithItsFaces();
  void searchButtonFollowsTheRules_data();
  void searchButtonFollowsTheRules();
  void enterInTheQuerySearches_data();
  void enterInTheQuerySearches();
  void searchListsEveryHit_data();
  void searchListsEveryHit();
  void searchWithoutALoadedDocumentOnlyEmptiesTheList();
  void newSearchResetsTheFaces();
  void aPageThatFailsIsNotedAndSkipped();
  void pagesTheTreeOnlyClaimsGetOneNote();
  void stopKeepsTheHitsSoFar_data();
  void stopKeepsTheHitsSoFar();
  void documentGoingAwayWhileSearchingResetsThePanel();
  void panelGoingAwayMidSearch();
  void aSearchLooksForItsStopBeforeEachPage_data();
  void aSearchLooksForItsStopBeforeEachPage();
  void entriesShowTheirPageNumber();
  void entriesShowTheTextAroundTheirHit_data();
  void entriesShowTheTextAroundTheirHit();
};
