#include "kvCstPDFDoc.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "devices/GlyphSourceCache.h"
#include "devices/PDImageDev.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "fonts/PDCMap.h"
#include "platform/PageRecording.h"
#include "platform/PainterCanvas.h"
#include "streams/FileDataStream.h"
#include "streams/MemoryDataStream.h"

TkvCustomPDFDocument::TkvCustomPDFDocument() : FGlyphs(std::make_unique<TkvGlyphSourceCache>()) {
  FEncryption.Level = TkvPDFEncryptionLevel::el40Bit;
}

TkvCustomPDFDocument::~TkvCustomPDFDocument() {
  NotifyViewers(CM_KV_DOCUMENT_DESTROYING);
  FViewers.clear();
  FGlyphs.reset();
  FDocInfo.reset();
  FPDDocument.reset();
}

void TkvCustomPDFDocument::Reset() {
  FGlyphs->Clear();
  FRenderedPages.clear();

  FDocInfo.reset();
  FPDDocument = std::make_unique<TkvPDDocument>();
  FStreamIsFile = false;
  FStream.reset();
  FIsLoaded = false;
  FIsEncrypted = false;
  FTries = 0;
  FPassword.clear();
  FFilename.clear();
  FWorkFileName.clear();
  FPermissions = TkvPDPermissions{};
}

bool TkvCustomPDFDocument::LoadFromFile(const std::string& fileName) {
  if (!std::filesystem::is_regular_file(fileName)) throw EFileNotFound();
  Reset();
  try {
    FStream =
        std::make_unique<TkvFileDataStream>(fileName, TkvFileDataStream::TkvFileMode::fmOpenRead);
  } catch (const std::exception& error) {
    throw EFileOpenError(error.what());
  }
  FStreamIsFile = true;
  RunLoadingSteps();
  FWorkFileName = FFilename = fileName;
  FFileSize = FStream->Size();
  return FIsLoaded;
}

bool TkvCustomPDFDocument::LoadFromStream(TkvDataStream& stream) {
  Reset();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  FStream = std::make_unique<TkvMemoryDataStream>(std::move(bytes));
  RunLoadingSteps();
  FFileSize = FStream->Size();
  return FIsLoaded;
}

void TkvCustomPDFDocument::SetFilename(const std::string& fileName) {
  if (fileName.empty()) {
    FFilename.clear();
    return;
  }
  FFilename = fileName;
  LoadFromFile(fileName);
}

void TkvCustomPDFDocument::RunLoadingSteps() {
  while (true) {
    try {
      FPDDocument->Open(FStream.get());
      break;
    } catch (const ExPasswordRequired&) {
      // Without a handler nobody can answer: the document stays closed.
      if (!OnPassword) throw;
      FillPermissions(true);
      FPDDocument->SetSecurity(FPermissions, FPassword);
      if (!FContinue) {
        FIsLoaded = false;
        FContinue = true;
        return;
      }
    }
  }
  FIsEncrypted = FPDDocument->Encrypted();
  FIsLoaded = true;
  FContinue = true;
  FFileSize = FStream->Size();
}

void TkvCustomPDFDocument::FillPermissions(bool passwordPath) {
  if (!OnPassword && !FEncryption.Enabled) return;
  if (passwordPath && OnPassword) {
    OnPassword(*this, FPassword, FContinue, FTries);
    ++FTries;
  }
  if (!FContinue && !FEncryption.Enabled) return;
  FPermissions.OwnerPassword = FEncryption.OwnerPassword;
  FPermissions.UserPassword = FEncryption.UserPassword;
  FPermissions.Use128Bit = FEncryption.Level == TkvPDFEncryptionLevel::el128Bit;
  FPermissions.EncryptionEnabled = FEncryption.Enabled;
  auto granted = [this](TkvUserPermissionsType p) {
    return (FEncryption.UserPermissions >> p & 1) != 0;
  };
  if (granted(AllowCopy)) FPermissions.AllowCopy = true;
  if (granted(AllowModify)) FPermissions.AllowModify = true;
  if (granted(AllowPrint)) FPermissions.AllowPrint = true;
  if (granted(AllowAnnotation)) FPermissions.AllowAnnotation = true;
  if (granted(AllowFormFill)) FPermissions.AllowFormFill = true;
  if (granted(AllowAccessibility)) FPermissions.AllowAccessibility = true;
  if (granted(AllowDocAssembly)) FPermissions.AllowDocAssembly = true;
  if (granted(AllowHighResPrint)) FPermissions.AllowHighResPrint = true;
}

bool TkvCustomPDFDocument::IsOwner() const {
  return FIsLoaded && FPDDocument && FPDDocument->BaseDoc() &&
         FPDDocument->BaseDoc()->OwnerAccess();
}

int TkvCustomPDFDocument::PageCount() const {
  return FPDDocument && FIsLoaded ? FPDDocument->PageCount() : 0;
}

void TkvCustomPDFDocument::CheckPage(int pageNo) const {
  if (pageNo < 1 || pageNo > PageCount()) throw EInvalidPageError(pageNo);
}

int TkvCustomPDFDocument::GetPageRotation(int pageNo) const {
  if (!FPDDocument) return -1;
  CheckPage(pageNo);
  TkvPDPage* page = FPDDocument->Page(pageNo);
  return page ? page->Rotate() : 0;
}

void TkvCustomPDFDocument::GetPageSize(int pageNo, TkvMeasurementUnit unit, double& width,
                                       double& height) const {
  width = height = 0;
  if (!FPDDocument) return;
  CheckPage(pageNo);
  TkvPDPage* page = FPDDocument->Page(pageNo);
  if (!page) return;
  double w = std::fabs(page->Width()), h = std::fabs(page->Height());
  int rotation = std::abs(page->Rotate()) % 360;
  if (rotation == 90 || rotation == 270) std::swap(w, h);
  width = MeasurementUnit::FromPoints(w, unit);
  height = MeasurementUnit::FromPoints(h, unit);
}

TkvPDFInfo* TkvCustomPDFDocument::DocInfo() {
  if (!FPDDocument || !FPDDocument->DocInfo()) return nullptr;
  if (!FDocInfo) FDocInfo = std::make_unique<TkvPDFInfo>(FPDDocument->DocInfo());
  return FDocInfo.get();
}

TkvPDViewerPref* TkvCustomPDFDocument::ViewerPreferences() {
  if (!FPDDocument || !FPDDocument->Catalog()) return nullptr;
  return FPDDocument->Catalog()->ViewerPreferences();
}

void TkvCustomPDFDocument::SetCMapFolder(const std::string& folder) {
  TkvPDCMap::SetCMapFolder(folder);
}

void TkvCustomPDFDocument::RenderPageToMetafile(TkvDataStream& stream, int pageNo, double dpiX,
                                                double dpiY) {
  CheckPage(pageNo);
  TkvPDPage* page = FPDDocument->Page(pageNo);
  if (!page) throw EInvalidPageError(pageNo);
  TkvPDImageDevice device(&stream, true, FGlyphs.get());
  page->Render(device, 0, dpiX, dpiY, true, false, -1, -1, -1, -1, true);
  KeepRenderObjects(pageNo);
  stream.Seek(0, TkvSeekOrigin::soBeginning);
}

void TkvCustomPDFDocument::KeepRenderObjects(int pageNo) {
  // A viewer scrolling back and forth over a few pages re-renders them without reparsing.
  constexpr size_t kKeptPages = 4;
  std::erase(FRenderedPages, pageNo);
  FRenderedPages.push_back(pageNo);
  while (FRenderedPages.size() > kKeptPages) {
    if (TkvPDPage* page = FPDDocument->Page(FRenderedPages.front())) page->ReleaseRenderObjects();
    FRenderedPages.pop_front();
  }
}

void TkvCustomPDFDocument::DrawPageMetafile(QPainter& painter, TkvDataStream& stream, int rotation,
                                            int width, int height) {
  painter.save();
  painter.resetTransform();
  painter.fillRect(QRect(0, 0, width, height), Qt::white);
  QByteArray bytes(static_cast<qsizetype>(std::max<int64_t>(stream.Size(), 0)), '\0');
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  bytes.resize(static_cast<qsizetype>(stream.Read(bytes.data(), bytes.size())));
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  TkvPageRecording recording;
  if (rotation % 90 != 0 || std::abs(rotation) > 270 || !recording.FromBytes(bytes)) {
    painter.restore();
    return;
  }
  // The page rotated about the origin, moved back to it, and stretched to width × height.
  QTransform rotate;
  rotate.rotate(rotation);
  QRectF turned = rotate.mapRect(QRectF(0, 0, recording.Width(), recording.Height()));
  QTransform place = rotate * QTransform::fromTranslate(-turned.left(), -turned.top()) *
                     QTransform::fromScale(width / std::max(turned.width(), 1e-6),
                                           height / std::max(turned.height(), 1e-6));
  TkvPainterCanvas canvas(painter, place, true);
  recording.Replay(canvas);
  painter.restore();
}

void TkvCustomPDFDocument::RenderPageDirect(QPainter& painter, int pageNo, double dpiX, double dpiY,
                                            int rotation) {
  CheckPage(pageNo);
  TkvPDPage* page = FPDDocument->Page(pageNo);
  if (!page) throw EInvalidPageError(pageNo);
  TkvPDImageDevice device(&painter, true, FGlyphs.get());
  page->Render(device, rotation, dpiX, dpiY, true, false, -1, -1, -1, -1, true);
  KeepRenderObjects(pageNo);
}

void TkvCustomPDFDocument::AddViewer(TkvDocumentViewer* viewer) {
  if (std::find(FViewers.begin(), FViewers.end(), viewer) == FViewers.end()) {
    FViewers.push_back(viewer);
  }
}

void TkvCustomPDFDocument::RemoveViewer(TkvDocumentViewer* viewer) {
  FViewers.erase(std::remove(FViewers.begin(), FViewers.end(), viewer), FViewers.end());
}

void TkvCustomPDFDocument::NotifyViewers(int message) {
  std::vector<TkvDocumentViewer*> viewers = FViewers;  // a viewer may unbind itself
  for (TkvDocumentViewer* viewer : viewers) viewer->DocumentMessage(message, *this);
}
