// The search panel's runner: a thread of its own searches a document instance of its own and
// hands each page back to the user interface thread. What comes back is what the synchronous
// search finds, page by page in order; after a stop, a new search or the runner going away,
// nothing of the old search arrives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <vector>

#include "PdfBuilder.h"
#include "kvCstPDFDoc.h"
#include "kvTextSearchRunner.h"
#include "streams/MemoryDataStream.h"

namespace {

// pages pages, page i showing "line i of the search" and, on every third, "needle".
std::string Document(int pages) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 1; i <= pages; ++i) {
    const int page = 10 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    std::string content =
        "BT /F1 12 Tf 72 700 Td (line " + std::to_string(i) + " of the search) Tj ET";
    if (i % 3 == 0) content += " BT /F1 12 Tf 300 500 Td (needle) Tj ET";
    pdf.Object(page,
               "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R >>")
        .Stream(page + 1, "", content);
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                     " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return pdf.Build();
}

struct Opened {
  TkvCustomPDFDocument Document;
  explicit Opened(const std::string& pdf) {
    TkvMemoryDataStream bytes{std::string_view(pdf)};
    Document.LoadFromStream(bytes);
  }
};

// What a runner handed on.
struct Received {
  std::vector<TkvSearchPageResult> Pages;
  int Finished = 0;

  explicit Received(TkvTextSearchRunner& runner) {
    QObject::connect(&runner, &TkvTextSearchRunner::OnPage,
                     [this](const TkvSearchPageResult& page) { Pages.push_back(page); });
    QObject::connect(&runner, &TkvTextSearchRunner::OnFinished, [this] { ++Finished; });
  }
};

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void Idle(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

constexpr int kPages = 120;

}  // namespace

TEST(SearchRunnerTest, PagesComeBackInOrderWithWhatTheSynchronousSearchFinds) {
  Opened opened(Document(kPages));
  ASSERT_TRUE(opened.Document.IsLoaded());
  TkvTextSearchRunner runner;
  Received received(runner);
  // Two searches one after the other on the same thread.
  for (const std::u16string query : {u"needle", u"of the"}) {
    received.Pages.clear();
    runner.Start(opened.Document.Source(), query, 0);
    ASSERT_TRUE(WaitUntil([&] { return !runner.Running(); }));
    ASSERT_EQ(received.Pages.size(), static_cast<size_t>(kPages));
    for (int page = 1; page <= kPages; ++page) {
      const TkvSearchPageResult& result = received.Pages[static_cast<size_t>(page - 1)];
      EXPECT_EQ(result.PageNo, page);
      EXPECT_EQ(result.PageCount, kPages);
      EXPECT_FALSE(result.Failed());
      std::vector<TkvSearchElement> expected;
      opened.Document.SearchPage(page, query, expected, 0);
      ASSERT_EQ(result.Hits.size(), expected.size()) << "page " << page;
      for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.Hits[i].Rect, expected[i].Rect);
        EXPECT_EQ(result.Hits[i].LineText, expected[i].LineText);
      }
    }
  }
  EXPECT_EQ(received.Finished, 2);
}

TEST(SearchRunnerTest, NothingOfAStoppedSearchArrivesAfterTheStop) {
  Opened opened(Document(kPages));
  TkvTextSearchRunner runner;
  Received received(runner);
  QObject::connect(&runner, &TkvTextSearchRunner::OnPage, [&] { runner.Stop(); });
  runner.Start(opened.Document.Source(), u"of the", 0);
  ASSERT_TRUE(WaitUntil([&] { return !received.Pages.empty(); }));
  EXPECT_FALSE(runner.Running());
  Idle(300);
  EXPECT_EQ(received.Pages.size(), 1u);
  EXPECT_EQ(received.Finished, 0);
}

TEST(SearchRunnerTest, ANewSearchReplacesTheOneUnderWay) {
  Opened opened(Document(kPages));
  TkvTextSearchRunner runner;
  Received received(runner);
  bool replaced = false;
  QObject::connect(&runner, &TkvTextSearchRunner::OnPage, [&] {
    if (replaced) return;
    replaced = true;
    runner.Start(opened.Document.Source(), u"needle", 0);
  });
  runner.Start(opened.Document.Source(), u"of the", 0);
  ASSERT_TRUE(WaitUntil([&] { return received.Finished > 0; }));
  Idle(100);
  EXPECT_EQ(received.Finished, 1);
  // The first search's first page, then the second search's pages from its first.
  ASSERT_EQ(received.Pages.size(), static_cast<size_t>(kPages) + 1);
  EXPECT_EQ(received.Pages[0].Hits.size(), 1u);
  for (int page = 1; page <= kPages; ++page) {
    const TkvSearchPageResult& result = received.Pages[static_cast<size_t>(page)];
    EXPECT_EQ(result.PageNo, page);
    EXPECT_EQ(result.Hits.size(), page % 3 == 0 ? 1u : 0u);
  }
}

TEST(SearchRunnerTest, ARunnerThatGoesMidSearchHandsNothingOn) {
  Opened opened(Document(kPages));
  int pages = 0;
  {
    TkvTextSearchRunner runner;
    QObject::connect(&runner, &TkvTextSearchRunner::OnPage, [&] { ++pages; });
    runner.Start(opened.Document.Source(), u"of the", 0);
  }
  Idle(200);
  EXPECT_EQ(pages, 0);
}
