// The viewer's render workers: threads with document instances of their own record and play
// pages that the user interface thread hands them, and hand the pictures back. What they draw
// is what the synchronous road draws; work for clients that went, or for a document that was
// replaced, never reaches anyone; a scheduler that goes away does not wait for its workers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "PdfBuilder.h"
#include "kvPDFDoc.h"
#include "kvRenderClient.h"
#include "kvRenderScheduler.h"
#include "kvRenderWorker.h"
#include "streams/MemoryDataStream.h"

namespace {

constexpr double kRecordDPI = 96;

std::string Document(int pages) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const int page = 10 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents " +
                         std::to_string(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    pdf.Stream(content, "",
               "BT /F1 " + std::to_string(10 + i) + " Tf 20 150 Td (Page " + std::to_string(i + 1) +
                   " drawn on a worker) Tj ET 0.1 0.5 0.2 rg " +
                   "30 30 m 270 40 l 150 110 l f 2 w 0 0 0 RG 10 10 280 180 re S");
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return pdf.Build();
}

// Asks once for one page's picture (or part of it) and keeps what comes back.
class Client : public TkvRenderClient {
 public:
  Client(int page, int rotation, QSize size, QRect target, int64_t priority)
      : FPage(page), FRotation(rotation), FSize(size), FTarget(target), FPriority(priority) {}

  std::optional<TkvRenderJob> TakeJob() override {
    if (FTaken) return std::nullopt;
    FTaken = true;
    TkvRenderJob job;
    job.PageNo = FPage;
    job.RecordDPI = kRecordDPI;
    job.Rotation = FRotation;
    job.PictureSize = FSize;
    job.Target = FTarget;
    return job;
  }
  void Deliver(TkvRenderResult result) override { FResult = std::move(result); }
  int64_t Priority() const override { return FPriority; }

  int Page() const { return FPage; }
  int Rotation() const { return FRotation; }
  QSize Size() const { return FSize; }
  QRect Target() const { return FTarget; }
  bool Taken() const { return FTaken; }
  const std::optional<TkvRenderResult>& Result() const { return FResult; }

 private:
  int FPage, FRotation;
  QSize FSize;
  QRect FTarget;
  int64_t FPriority;
  bool FTaken = false;
  std::optional<TkvRenderResult> FResult;
};

QImage Synchronous(TkvPDFDocument& document, const Client& client) {
  TkvMemoryDataStream recording;
  document.RenderPageToMetafile(recording, client.Page(), kRecordDPI, kRecordDPI);
  QImage image(client.Size(), QImage::Format_RGB32);
  QPainter painter(&image);
  document.DrawPageMetafile(painter, recording, client.Rotation(), client.Size().width(),
                            client.Size().height());
  painter.end();
  return image.copy(client.Target());
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

struct Opened {
  TkvPDFDocument Document;
  explicit Opened(const std::string& pdf) {
    TkvMemoryDataStream bytes{std::string_view(pdf)};
    Document.LoadFromStream(bytes);
  }
};

}  // namespace

TEST(RenderSchedulerTest, WorkersDrawWhatTheSynchronousRoadDraws) {
  Opened opened(Document(6));
  ASSERT_TRUE(opened.Document.IsLoaded());
  TkvRenderScheduler scheduler(2);
  scheduler.SetSource(opened.Document.Source());
  // Whole pictures in every turn, and parts of an enlarged one.
  std::vector<std::unique_ptr<Client>> clients;
  const int turns[] = {0, 90, 180, 270, -90, -180};
  for (int page = 1; page <= 6; ++page) {
    const int rotation = turns[page - 1];
    const QSize size = rotation % 180 ? QSize(267, 400) : QSize(400, 267);
    clients.push_back(std::make_unique<Client>(page, rotation, size, QRect(QPoint(), size), page));
  }
  for (QRect part :
       {QRect(0, 0, 300, 200), QRect(517, 333, 411, 250), QRect(1100, 700, 100, 100)}) {
    clients.push_back(std::make_unique<Client>(3, 0, QSize(1200, 800), part, 10));
  }
  for (auto& client : clients) scheduler.Request(client.get());
  ASSERT_TRUE(WaitUntil([&] { return scheduler.Idle(); }));
  for (auto& client : clients) {
    ASSERT_TRUE(client->Result()) << "page " << client->Page();
    const TkvRenderResult& result = *client->Result();
    EXPECT_FALSE(result.Failed);
    EXPECT_FALSE(result.Recording.isEmpty());
    EXPECT_EQ(result.Target, client->Target());
    EXPECT_TRUE(result.Image == Synchronous(opened.Document, *client))
        << "page " << client->Page() << " turned " << client->Rotation();
  }
}

TEST(RenderSchedulerTest, NearestClientsGoFirst) {
  Opened opened(Document(8));
  TkvRenderScheduler scheduler(1);
  scheduler.SetSource(opened.Document.Source());
  std::vector<std::unique_ptr<Client>> clients;
  for (int page = 1; page <= 8; ++page) {
    // Page 5 is in view; the others further away the further their page.
    clients.push_back(std::make_unique<Client>(page, 0, QSize(150, 100), QRect(0, 0, 150, 100),
                                               std::abs(page - 5)));
  }
  // The first request starts at once; the rest wait and are taken nearest first.
  for (auto& client : clients) scheduler.Request(client.get());
  ASSERT_TRUE(WaitUntil([&] { return scheduler.Idle(); }));
  for (auto& client : clients) ASSERT_TRUE(client->Result());
  // Tickets are handed out as the work starts.
  std::vector<std::pair<uint64_t, int64_t>> byTicket;
  for (auto& client : clients) byTicket.emplace_back(client->Result()->Ticket, client->Priority());
  std::sort(byTicket.begin(), byTicket.end());
  for (size_t i = 2; i < byTicket.size(); ++i) {
    EXPECT_LE(byTicket[i - 1].second, byTicket[i].second) << "ticket " << byTicket[i].first;
  }
}

TEST(RenderSchedulerTest, WithdrawnClientsAndReplacedDocumentsGetNothing) {
  Opened first(Document(10)), second(Document(3));
  TkvRenderScheduler scheduler(2);
  scheduler.SetSource(first.Document.Source());
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 20; ++i) {
    clients.push_back(
        std::make_unique<Client>(1 + i % 10, 0, QSize(600, 400), QRect(0, 0, 600, 400), i));
    scheduler.Request(clients.back().get());
  }
  // Every other client goes at once, some of them in the middle of their page.
  for (size_t i = 0; i < clients.size(); i += 2) scheduler.Withdraw(clients[i].get());
  ASSERT_TRUE(WaitUntil([&] { return clients[1]->Result().has_value(); }));
  // A new document: what waits is dropped, what runs comes back to no one.
  scheduler.SetSource(second.Document.Source());
  auto fresh = std::make_unique<Client>(2, 0, QSize(300, 200), QRect(0, 0, 300, 200), 0);
  scheduler.Request(fresh.get());
  ASSERT_TRUE(WaitUntil([&] { return scheduler.Idle(); }));
  for (size_t i = 0; i < clients.size(); i += 2) {
    EXPECT_FALSE(clients[i]->Result()) << "withdrawn client " << i;
  }
  for (auto& client : clients) {
    if (client->Result()) {
      EXPECT_EQ(client->Result()->Epoch, clients[1]->Result()->Epoch);
    }
  }
  ASSERT_TRUE(fresh->Result());
  EXPECT_FALSE(fresh->Result()->Failed);
  EXPECT_TRUE(fresh->Result()->Image == Synchronous(second.Document, *fresh));
}

TEST(RenderSchedulerTest, SourcesThatCannotBeOpenedFailEveryPage) {
  TkvRenderScheduler scheduler(2);
  TkvDocumentSource missing;
  missing.FileName = "/nonexistent/document.pdf";
  for (const TkvDocumentSource& source : {missing, TkvDocumentSource()}) {
    scheduler.SetSource(source);
    Client a(1, 0, QSize(10, 10), QRect(0, 0, 10, 10), 0), b(2, 0, QSize(10, 10), QRect(), 0);
    scheduler.Request(&a);
    scheduler.Request(&b);
    ASSERT_TRUE(WaitUntil([&] { return scheduler.Idle(); }));
    ASSERT_TRUE(a.Result() && b.Result());
    EXPECT_TRUE(a.Result()->Failed && b.Result()->Failed);
  }
}

TEST(RenderSchedulerTest, GoingAwayDoesNotWaitForTheWorkers) {
  Opened opened(Document(4));
  std::vector<std::unique_ptr<Client>> clients;
  QElapsedTimer clock;
  {
    TkvRenderScheduler scheduler(2);
    scheduler.SetSource(opened.Document.Source());
    for (int page = 1; page <= 4; ++page) {
      clients.push_back(
          std::make_unique<Client>(page, 0, QSize(3000, 2000), QRect(0, 0, 3000, 2000), page));
      scheduler.Request(clients.back().get());
    }
    clock.start();
  }
  // The workers finish their pages on their own; nobody hears of them.
  EXPECT_LT(clock.elapsed(), 50);
  QCoreApplication::processEvents();
  for (auto& client : clients) EXPECT_FALSE(client->Result());
}
