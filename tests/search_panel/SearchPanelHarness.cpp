#include "SearchPanelHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "kvSearchDisplay.h"
#include "kvSearchList.h"
#include "kvSearchResultDisplay.h"
#include "streams/MemoryDataStream.h"

PanelWithDocument::PanelWithDocument(const std::string& pdf)
    : FDocument(std::make_unique<TkvPDFDocument>()) {
  TkvMemoryDataStream bytes{std::string_view(pdf)};
  FDocument->LoadFromStream(bytes);
  FPanel.SetPDFDocument(FDocument.get());
  FPanel.show();
  if (!QTest::qWaitForWindowExposed(&FPanel)) qWarning("the panel was not exposed");
}

void StartSearch(TkvPDFSearchPanel& panel, const QString& query) {
  panel.QueryFace().Edit().setText(query);
  panel.QueryFace().SearchButton().click();
}

bool SearchFor(TkvPDFSearchPanel& panel, const QString& query, bool caseSensitive,
               bool wholeWords) {
  panel.QueryFace().CaseSensitive().setChecked(caseSensitive);
  panel.QueryFace().WholeWords().setChecked(wholeWords);
  QSignalSpy ended(&panel, &TkvPDFSearchPanel::OnSearchEnd);
  StartSearch(panel, query);
  return ended.count() > 0 || ended.wait(60000);
}

void Idle(int ms) {
  QTest::qWait(ms);
}

void ClickEntry(TkvPDFSearchPanel& panel, int row) {
  TkvSearchList& list = panel.ResultList();
  const QModelIndex index = list.Entries().index(row);
  list.scrollTo(index);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                    list.visualRect(index).center());
}

QString StateText(const TkvPDFSearchPanel& panel) {
  return panel.ResultFace().StateLabel().text();
}

QString CountText(const TkvPDFSearchPanel& panel) {
  return panel.ResultFace().Total().text();
}
