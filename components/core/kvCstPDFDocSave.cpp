// Saving a copy of the document (the component's save operations).
#include <exception>

#include "document/PDDocument.h"
#include "kvCstPDFDoc.h"
#include "writer/PDSaveFile.h"
#include "writer/PDWriter.h"
#include "writer/PDWriterExceptions.h"

void TkvCustomPDFDocument::SaveToFile(const std::string& fileName, bool incremental) {
  if (!FPDDocument || !FIsLoaded) return;
  std::unique_ptr<TkvPDSaveFile> file;
  try {
    file = std::make_unique<TkvPDSaveFile>(fileName);
  } catch (const ExCannotCreateFile&) {
    throw EFileOpenError("Could not create file");
  }
  FSaveFileName = fileName;
  if (!BeginSave()) return;
  TkvPDSaveOptions options;
  options.Incremental = incremental;
  WriteDocument(file->Data(), options);
  try {
    file->Commit();
  } catch (const ExCannotCreateFile&) {
    throw EFileOpenError("Could not create file");
  }
  FinishSave();
}

bool TkvCustomPDFDocument::SaveToStream(TkvDataStream& stream, const TkvPDSaveOptions& options) {
  FSaveFileName.clear();  // a stream has no file name to report or to open
  if (!BeginSave()) return false;
  WriteDocument(stream, options);
  FinishSave();
  return true;
}

int TkvCustomPDFDocument::ShowSettingsDialog() {
  return FSettingsDialog ? FSettingsDialog(*this) : kModalResultOk;
}

bool TkvCustomPDFDocument::BeginSave() {
  // A document that is not loaded (never opened, or saved already) is not saved.
  if (!FPDDocument || !FIsLoaded) return false;
  if (ShowSetupDialog && ShowSettingsDialog() == kModalResultCancel) return false;
  if (OnStatusMessage) OnStatusMessage(*this, "Saving File " + FSaveFileName);
  return true;
}

void TkvCustomPDFDocument::WriteDocument(TkvDataStream& stream, const TkvPDSaveOptions& options) {
  FillPermissions(false);
  FPDDocument->SetSecurity(FPermissions, FPassword);
  TkvPDSaveOptions withCompression = options;
  withCompression.Compression = Compression;
  TkvPDWriter::Save(*FPDDocument, &stream, withCompression);
}

void TkvCustomPDFDocument::FinishSave() {
  // The saved document counts as closed: it is opened again (from the file it came from)
  // before it is shown or saved again.
  FIsLoaded = false;
  FDocInfo.reset();
  if (OnStatusMessage) OnStatusMessage(*this, "Save Complete");
  if (OpenAfterSave && !FSaveFileName.empty()) OpenSavedFile(FSaveFileName);
}
