#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/PDRenderSettings.h"
#include "document/PDPermissions.h"
#include "filters/PDFEncryptionSettings.h"
#include "kvDocumentSource.h"
#include "kvMeasurementUnit.h"
#include "kvPDFExceptions.h"
#include "kvPDFFontList.h"
#include "kvPDFInfo.h"

class TkvDataStream;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDPageRenderer;
class TkvPDViewerPref;
class TkvCustomPDFDocument;

// What a viewer bound to the component receives.
class TkvDocumentViewer {
 public:
  virtual ~TkvDocumentViewer() = default;
  virtual void DocumentMessage(int message, TkvCustomPDFDocument& document) = 0;
};

// The document component: opens a PDF from a file or a stream, runs the password dialogue
// through OnPassword, answers page questions and renders pages on export devices. It needs no
// GUI library; recording pages into pictures and playing them onto painters is added by
// TkvPDFDocument.
//
// Threads: an instance, with everything it hands out, belongs to the thread that uses it. To
// work on the same document from another thread, open a second instance there from Source().
class TkvCustomPDFDocument {
 public:
  // Sent to the bound viewers when the component goes away, and when its document changed.
  static constexpr int CM_KV_DOCUMENT_CHANGED = 0xBF32;
  static constexpr int CM_KV_DOCUMENT_DESTROYING = 0xBF33;

  // (password in-out, continue in-out, tries so far).
  using TkvPasswordEvent = std::function<void(TkvCustomPDFDocument& sender, std::string& password,
                                              bool& continueLoading, int tries)>;
  using TkvStatusMessageEvent =
      std::function<void(TkvCustomPDFDocument& sender, const std::string& message)>;

  TkvCustomPDFDocument();
  virtual ~TkvCustomPDFDocument();
  TkvCustomPDFDocument(const TkvCustomPDFDocument&) = delete;
  TkvCustomPDFDocument& operator=(const TkvCustomPDFDocument&) = delete;

  // Opens a file in place. Raises EFileNotFound when it does not exist; the engine's
  // exceptions pass through. Returns IsLoaded.
  bool LoadFromFile(const std::string& fileName);
  // Opens a copy of the bytes of stream.
  bool LoadFromStream(TkvDataStream& stream);
  // Writing a non-empty name opens that file.
  void SetFilename(const std::string& fileName);
  const std::string& Filename() const { return FFilename; }
  const std::string& WorkFileName() const { return FWorkFileName; }
  void SetWorkFileName(const std::string& name) { FWorkFileName = name; }
  void Reset();

  // What opens this document again, elsewhere: the file (or, for a document opened from a
  // stream, a copy of its bytes), the password that opened it and the CMap folder. Empty when
  // nothing is loaded.
  TkvDocumentSource Source() const;
  // Opens the document a source describes, without asking for a password; a wrong password
  // raises ExPasswordRequired. Returns IsLoaded.
  bool LoadFromSource(const TkvDocumentSource& source);

  bool IsLoaded() const { return FIsLoaded; }
  bool IsEncrypted() const { return FIsEncrypted; }
  bool IsOwner() const;
  int64_t FileSize() const { return FFileSize; }
  int PageCount() const;
  // The page's /Rotate; -1 without a document model. EInvalidPageError out of range.
  int GetPageRotation(int pageNo) const;
  // The page's size as displayed (rotation applied) in unit; (0, 0) without a document.
  void GetPageSize(int pageNo, TkvMeasurementUnit unit, double& width, double& height) const;
  TkvPDFInfo* DocInfo();
  TkvPDViewerPref* ViewerPreferences();
  // The folder of predefined CMap files, kept across openings.
  void SetCMapFolder(const std::string& folder);
  const std::string& CMapFolder() const { return FCMapFolder; }
  // The distinct fonts the pages use (forms, Type 3 glyph procedures and annotation
  // appearances included), in the order met.
  TkvPDFFontList FontList(const std::vector<int>& pages);

  // Renders page pageNo on device. EInvalidPageError out of range; the engine's exceptions
  // for a malformed page pass through.
  void RenderPage(TkvPDExportDevice& device, int pageNo, const TkvPDRenderSettings& settings);

  void AddViewer(TkvDocumentViewer* viewer);
  void RemoveViewer(TkvDocumentViewer* viewer);
  void NotifyViewers(int message);

  TkvPDDocument* Document() const { return FPDDocument.get(); }
  TkvPDFEncryptionSettings& Encryption() { return FEncryption; }
  TkvMeasurementUnit MeasurementUnit = TkvMeasurementUnit::muPixels;
  TkvPasswordEvent OnPassword;
  TkvStatusMessageEvent OnStatusMessage;

 protected:
  // Called when the document model is replaced: what a subclass keeps about pages or fonts
  // of the old one goes.
  virtual void DocumentReset() {}

 private:
  void CheckPage(int pageNo) const;
  // Opens FStream; when the password does not open it and mayAsk is set, asks OnPassword
  // until it does or the handler gives up.
  void RunLoadingSteps(bool mayAsk);
  // Before a password retry: asks OnPassword, then fills the permissions from Encryption.
  void FillPermissions(bool passwordPath);

  std::unique_ptr<TkvPDDocument> FPDDocument;
  std::unique_ptr<TkvPDPageRenderer> FRenderer;
  std::unique_ptr<TkvDataStream> FStream;
  bool FStreamIsFile = false;
  std::string FPassword;
  int FTries = 0;
  bool FContinue = true;
  TkvPDPermissions FPermissions;
  std::unique_ptr<TkvPDFInfo> FDocInfo;
  std::vector<TkvDocumentViewer*> FViewers;
  std::string FCMapFolder;

  TkvPDFEncryptionSettings FEncryption;
  bool FIsLoaded = false;
  bool FIsEncrypted = false;
  int64_t FFileSize = 0;
  std::string FFilename;
  std::string FWorkFileName;
};
