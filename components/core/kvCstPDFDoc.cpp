/*
 * Opens one PDF at a time from a file, a stream or a source description, then answers page
 * questions and renders pages from the model it built. The load methods replace the old state
 * through Reset, put the data into FStream and hand over to RunLoadingSteps, which retries while a
 * password is wanted. FIsLoaded turns true only once the model has opened, and page queries depend
 * on it through PageCount and CheckPage. The model reads from a raw pointer to FStream, so the
 * stream has to outlive it.
 */
#include "kvCstPDFDoc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "content/PDPageRenderer.h"
#include "devices/GlyphBoxes.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDCatalog.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "document/PDPageBox.h"
#include "streams/FileDataStream.h"
#include "streams/MemoryDataStream.h"

// No model exists until the first Reset, which is why later methods test FPDDocument for null.
TkvCustomPDFDocument::TkvCustomPDFDocument() {
  FEncryption.Level = TkvPDFEncryptionLevel::el40Bit;
}

TkvCustomPDFDocument::~TkvCustomPDFDocument() {
  // Viewers hear of this while the model still exists, but the subclass part of the object is
  // already destroyed.
  NotifyViewers(CM_KV_DOCUMENT_DESTROYING);
  FViewers.clear();
  FDocInfo.reset();
  // The renderer holds a reference to the model, so it goes first. The model is released
  // explicitly because FStream, declared after it, would otherwise be destroyed before it.
  FRenderer.reset();
  FPDDocument.reset();
}

void TkvCustomPDFDocument::Reset() {
  // Runs before anything is released, so a subclass can drop what it keeps while the old model is
  // still alive.
  DocumentReset();
  FDocInfo.reset();
  FGlyphBoxes.reset();
  FRenderer.reset();
  FPDDocument = std::make_unique<TkvPDDocument>();
  // FCMapFolder survives a reset and has to be given to each new model.
  FPDDocument->SetCMapFolder(FCMapFolder);
  FRenderer = std::make_unique<TkvPDPageRenderer>(*FPDDocument);
  FStreamIsFile = false;
  // The old model was opened on this stream and was destroyed by the assignment above, so the
  // stream can go now.
  FStream.reset();
  FIsLoaded = false;
  FIsEncrypted = false;
  FTries = 0;
  FPassword.clear();
  FFilename.clear();
  FWorkFileName.clear();
  FSaveFileName.clear();
  FPermissions = TkvPDPermissions{};
}

namespace {

std::unique_ptr<TkvDataStream> OpenFile(const std::string& fileName) {
  // A directory fails this test too and is reported as not found.
  if (!std::filesystem::is_regular_file(fileName)) throw EFileNotFound();
  try {
    return std::make_unique<TkvFileDataStream>(fileName,
                                               TkvFileDataStream::TkvFileMode::fmOpenRead);
  } catch (const std::exception& error) {
    throw EFileOpenError(error.what());
  }
}

}  // namespace

bool TkvCustomPDFDocument::LoadFromFile(const std::string& fileName) {
  // Opening comes before Reset, so a missing or unreadable file leaves the current document
  // loaded.
  std::unique_ptr<TkvDataStream> file = OpenFile(fileName);
  Reset();
  FStream = std::move(file);
  FStreamIsFile = true;
  RunLoadingSteps(true);
  // Reset cleared both names. They are also set when the password handler gave up, since
  // RunLoadingSteps then returns normally; an exception leaves them empty.
  FWorkFileName = FFilename = fileName;
  return FIsLoaded;
}

bool TkvCustomPDFDocument::LoadFromStream(TkvDataStream& stream) {
  Reset();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
  stream.Seek(0, TkvSeekOrigin::soBeginning);
  // A short read shrinks the buffer to the bytes received, so no zero padding reaches the parser.
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  FStream = std::make_unique<TkvMemoryDataStream>(std::move(bytes));
  RunLoadingSteps(true);
  return FIsLoaded;
}

TkvDocumentSource TkvCustomPDFDocument::Source() const {
  TkvDocumentSource source;
  if (!FIsLoaded || !FStream) return source;
  if (FStreamIsFile) {
    source.FileName = FFilename;
  } else if (const uint8_t* bytes = FStream->Memory()) {
    // Copies the bytes, so the source stays usable after this component resets or is destroyed.
    source.Bytes = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + FStream->Size());
  }
  source.Password = FPassword;
  source.CMapFolder = FCMapFolder;
  return source;
}

bool TkvCustomPDFDocument::LoadFromSource(const TkvDocumentSource& source) {
  // Set before Reset, which passes FCMapFolder on to the new model.
  SetCMapFolder(source.CMapFolder);
  std::unique_ptr<TkvDataStream> stream = source.Bytes
                                              ? std::make_unique<TkvMemoryDataStream>(*source.Bytes)
                                              : OpenFile(source.FileName);
  Reset();
  FStream = std::move(stream);
  FStreamIsFile = !source.Bytes;
  // Has to follow Reset, which clears the password, and precede the first Open, because with
  // mayAsk false there is no second attempt.
  FPassword = source.Password;
  FPDDocument->SetSecurity(FPermissions, FPassword);
  RunLoadingSteps(false);
  if (FStreamIsFile) FWorkFileName = FFilename = source.FileName;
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

void TkvCustomPDFDocument::RunLoadingSteps(bool mayAsk) {
  while (true) {
    try {
      FPDDocument->Open(FStream.get());
      break;
    } catch (const ExPasswordRequired&) {
      // Without a handler nobody can answer: the document stays closed.
      if (!mayAsk || !OnPassword) throw;
      FillPermissions(true);
      // The model needs the new password before the loop calls Open again.
      FPDDocument->SetSecurity(FPermissions, FPassword);
      if (!FContinue) {
        FIsLoaded = false;
        // Restored so that the next load does not start out already cancelled.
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
    // The handler sees 0 tries on its first call and 1 on the second; Reset starts the count
    // again.
    OnPassword(*this, FPassword, FContinue, FTries);
    ++FTries;
  }
  if (!FContinue && !FEncryption.Enabled) return;
  FPermissions.OwnerPassword = FEncryption.OwnerPassword;
  FPermissions.UserPassword = FEncryption.UserPassword;
  // el40Bit gives false and 0 AES bits, elAES128Bit gives true and 128, elAES256Bit gives true and
  // 256.
  FPermissions.Use128Bit = FEncryption.Level != TkvPDFEncryptionLevel::el40Bit;
  FPermissions.AESKeyBits = FEncryption.Level == TkvPDFEncryptionLevel::elAES256Bit   ? 256
                            : FEncryption.Level == TkvPDFEncryptionLevel::elAES128Bit ? 128
                                                                                      : 0;
  FPermissions.EncryptionEnabled = FEncryption.Enabled;
  auto granted = [this](TkvUserPermissionsType p) {
    // Each enumerator serves as a bit index: a mask of 5 (binary 101) grants the permissions
    // numbered 0 and 2.
    return (FEncryption.UserPermissions >> p & 1) != 0;
  };
  // Flags are only ever switched on here; Reset is what returns them to their defaults.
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
  // After Reset a model exists before it has been opened, so both conditions are needed.
  return FPDDocument && FIsLoaded ? FPDDocument->PageCount() : 0;
}

void TkvCustomPDFDocument::CheckPage(int pageNo) const {
  // With nothing loaded the count is 0, so even page 1 raises.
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
  // The size drawn, so that a page's place and its pixels agree however odd its boxes.
  const TkvPDPageBox shown = page->ShownBox();
  double w = shown.Width(), h = shown.Height();
  // Handles negative and oversized angles: -90 becomes 90 and 450 becomes 90, so a 595 × 842 page
  // reports 842 × 595.
  int rotation = std::abs(page->Rotate()) % 360;
  if (rotation == 90 || rotation == 270) std::swap(w, h);
  width = MeasurementUnit::FromPoints(w, unit);
  height = MeasurementUnit::FromPoints(h, unit);
}

TkvPDFInfo* TkvCustomPDFDocument::DocInfo() {
  if (!FPDDocument || !FPDDocument->DocInfo()) return nullptr;
  // Made on first request and owned here; the pointer handed out is valid until the next Reset.
  if (!FDocInfo) FDocInfo = std::make_unique<TkvPDFInfo>(FPDDocument->DocInfo());
  return FDocInfo.get();
}

TkvPDViewerPref* TkvCustomPDFDocument::ViewerPreferences() {
  if (!FPDDocument || !FPDDocument->Catalog()) return nullptr;
  return FPDDocument->Catalog()->ViewerPreferences();
}

void TkvCustomPDFDocument::SetCMapFolder(const std::string& folder) {
  FCMapFolder = folder;
  if (FPDDocument) FPDDocument->SetCMapFolder(folder);
}

TkvPDFFontList TkvCustomPDFDocument::FontList(const std::vector<int>& pages) {
  if (!FPDDocument || !FIsLoaded) return {};
  return TkvPDFFontList::Collect(*FPDDocument, pages);
}

void TkvCustomPDFDocument::RenderPage(TkvPDExportDevice& device, int pageNo,
                                      const TkvPDRenderSettings& settings) {
  // Also guards the pointers below: without a model the page count is 0 and this raises.
  CheckPage(pageNo);
  TkvPDPage* page = FPDDocument->Page(pageNo);
  if (!page) throw EInvalidPageError(pageNo);
  FRenderer->Render(*page, device, settings);
}

void TkvCustomPDFDocument::AddViewer(TkvDocumentViewer* viewer) {
  // A viewer added twice is kept once and so gets each message once. The list does not own its
  // viewers.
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
