#include "kvRenderWorker.h"

#include <QPainter>

#include <exception>
#include <string_view>

#include "kvPDFDoc.h"
#include "platform/PageImageMemory.h"
#include "streams/MemoryDataStream.h"

TkvRenderWorker::TkvRenderWorker() = default;

TkvRenderWorker::~TkvRenderWorker() = default;

void TkvRenderWorker::Submit(TkvRenderJob job) {
  std::lock_guard lock(FMutex);
  FJob = std::move(job);
  FWake.notify_one();
}

std::optional<TkvRenderResult> TkvRenderWorker::TakeResult() {
  std::lock_guard lock(FMutex);
  return std::exchange(FResult, std::nullopt);
}

void TkvRenderWorker::Stop() {
  // Woken under the lock: once stopped, the worker deletes itself, and must not find this
  // thread still inside the wake-up.
  std::lock_guard lock(FMutex);
  FStopping = true;
  FWake.notify_one();
}

void TkvRenderWorker::Run() {
  while (true) {
    TkvRenderJob job;
    {
      std::unique_lock lock(FMutex);
      FWake.wait(lock, [this] { return FStopping || FJob; });
      if (FStopping) return;
      job = std::move(*std::exchange(FJob, std::nullopt));
    }
    TkvRenderResult result = Work(job);
    {
      std::lock_guard lock(FMutex);
      FResult = std::move(result);
    }
    emit Finished();
  }
}

bool TkvRenderWorker::OpenDocument(const TkvRenderJob& job) {
  if (job.Epoch == FEpoch) return FDocument != nullptr;
  // A new document: the old instance goes, and a source that cannot be opened is not tried
  // again for every page.
  FDocument.reset();
  FEpoch = job.Epoch;
  if (!job.Source || job.Source->Empty()) return false;
  try {
    auto document = std::make_unique<TkvPDFDocument>();
    if (document->LoadFromSource(*job.Source)) FDocument = std::move(document);
  } catch (const std::exception&) {
  }
  return FDocument != nullptr;
}

TkvRenderResult TkvRenderWorker::Work(const TkvRenderJob& job) {
  TkvRenderResult result;
  result.Ticket = job.Ticket;
  result.Epoch = job.Epoch;
  result.PageNo = job.PageNo;
  result.Rotation = job.Rotation;
  result.PictureSize = job.PictureSize;
  result.Target = job.Target;
  result.Failed = true;
  if (!OpenDocument(job)) return result;
  try {
    QByteArray recording = job.Recording;
    if (recording.isEmpty()) {
      TkvMemoryDataStream stream;
      FDocument->RenderPageToMetafile(stream, job.PageNo, job.RecordDPI, job.RecordDPI);
      recording = QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()),
                             static_cast<qsizetype>(stream.Bytes().size()));
      result.Recording = recording;
    }
    if (recording.isEmpty()) return result;
    if (!job.Target.isEmpty()) {
      result.Image = Play(*FDocument, recording, job.Rotation, job.PictureSize, job.Target,
                          job.DevicePixelRatio);
    }
    result.Failed = false;
  } catch (const std::exception&) {
    result.Image = QImage();
  }
  return result;
}

QImage TkvRenderWorker::Play(TkvPDFDocument& document, const QByteArray& recording, int rotation,
                             QSize pictureSize, QRect target, double devicePixelRatio) {
  QImage image = TkvPageImageMemory::NewImage(target.size(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.translate(-target.topLeft());
    TkvMemoryDataStream stream(std::string_view(recording.constData(), recording.size()));
    document.DrawPageMetafile(painter, stream, rotation, pictureSize.width(), pictureSize.height());
  }
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}
