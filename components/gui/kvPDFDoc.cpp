#include "kvPDFDoc.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "devices/GlyphSourceCache.h"
#include "devices/PDImageDev.h"
#include "platform/PageRecording.h"
#include "platform/PainterCanvas.h"
#include "streams/DataStream.h"

namespace {

// Page sizes in pixels follow the screen's logical resolution once there is a screen.
void ReadScreenResolution() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr) {
    MeasurementUnit::SetScreenPixelsPerInch(screen->logicalDotsPerInch());
  }
}

// The whole page within its media box, with its annotations: how pages are shown and printed.
TkvPDRenderSettings ShownPage(double dpiX, double dpiY, int rotation) {
  TkvPDRenderSettings settings;
  settings.DpiX = dpiX;
  settings.DpiY = dpiY;
  settings.Rotation = rotation;
  settings.UseMediaBox = true;
  settings.DrawAnnotations = true;
  return settings;
}

}  // namespace

TkvPDFDocument::TkvPDFDocument() : FGlyphs(std::make_unique<TkvGlyphSourceCache>()) {
  ReadScreenResolution();
}

TkvPDFDocument::~TkvPDFDocument() = default;

void TkvPDFDocument::DocumentReset() {
  FGlyphs->Clear();
}

void TkvPDFDocument::OpenSavedFile(const std::string& fileName) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName)));
}

void TkvPDFDocument::RenderPageToMetafile(TkvDataStream& stream, int pageNo, double dpiX,
                                          double dpiY, bool glyphFonts) {
  TkvPDImageDevice device(&stream, true, FGlyphs.get());
  device.SetRecordGlyphFonts(glyphFonts);
  RenderPage(device, pageNo, ShownPage(dpiX, dpiY, 0));
  stream.Seek(0, TkvSeekOrigin::soBeginning);
}

QByteArray TkvPDFDocument::RecordPage(int pageNo, double dpiX, double dpiY) {
  TkvPDImageDevice device(static_cast<TkvDataStream*>(nullptr), true, FGlyphs.get());
  RenderPage(device, pageNo, ShownPage(dpiX, dpiY, 0));
  return device.TakeRecording();
}

void TkvPDFDocument::DrawPageMetafile(QPainter& painter, TkvDataStream& stream, int rotation,
                                      int width, int height, TkvGlyphRunFonts* glyphFonts) {
  const auto size = static_cast<qsizetype>(std::max<int64_t>(stream.Size(), 0));
  QByteArray bytes;
  if (const uint8_t* memory = stream.Memory()) {
    // Read where it lies: a page's recording can be megabytes, and it is read only here.
    bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(memory), size);
  } else {
    bytes.resize(size);
    stream.Seek(0, TkvSeekOrigin::soBeginning);
    bytes.resize(static_cast<qsizetype>(stream.Read(bytes.data(), bytes.size())));
  }
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  DrawPageRecording(painter, std::move(bytes), rotation, width, height, glyphFonts);
}

void TkvPDFDocument::DrawPageRecording(QPainter& painter, QByteArray bytes, int rotation, int width,
                                       int height, TkvGlyphRunFonts* glyphFonts) {
  painter.save();
  // The picture lands in the painter's current coordinates: a viewer draws the part of a large
  // page it shows into a small image by translating the painter first.
  const QTransform base = painter.worldTransform();
  painter.fillRect(QRect(0, 0, width, height), Qt::white);
  TkvPageRecording recording;
  if (rotation % 90 != 0 || std::abs(rotation) > 270 || !recording.FromBytes(bytes)) {
    painter.restore();
    return;
  }
  bytes = QByteArray();
  // The page rotated about the origin, moved back to it, and stretched to width × height.
  QTransform rotate;
  rotate.rotate(rotation);
  QRectF turned = rotate.mapRect(QRectF(0, 0, recording.Width(), recording.Height()));
  QTransform place = rotate * QTransform::fromTranslate(-turned.left(), -turned.top()) *
                     QTransform::fromScale(width / std::max(turned.width(), 1e-6),
                                           height / std::max(turned.height(), 1e-6));
  TkvPainterCanvas canvas(painter, place * base, true);
  canvas.SetGlyphRunFonts(glyphFonts);
  recording.Replay(canvas);
  canvas.FlushGlyphRun();
  painter.restore();
}

void TkvPDFDocument::RenderPageDirect(QPainter& painter, int pageNo, double dpiX, double dpiY,
                                      int rotation) {
  TkvPDImageDevice device(&painter, true, FGlyphs.get());
  RenderPage(device, pageNo, ShownPage(dpiX, dpiY, rotation));
}
