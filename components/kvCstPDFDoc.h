#pragma once

#include <cstdint>
#include <deque>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/PDPermissions.h"
#include "filters/PDFEncryptionSettings.h"
#include "kvMeasurementUnit.h"
#include "kvPDFExceptions.h"
#include "kvPDFInfo.h"

class QPainter;
class TkvDataStream;
class TkvGlyphSourceCache;
class TkvPDDocument;
class TkvPDViewerPref;
class TkvCustomPDFDocument;

// What a viewer bound to the component receives.
class TkvDocumentViewer {
 public:
  virtual ~TkvDocumentViewer() = default;
  virtual void DocumentMessage(int message, TkvCustomPDFDocument& document) = 0;
};

// The document component: opens a PDF from a file or a stream, runs the password
// dialogue through OnPassword, answers page questions, renders pages into recorded
// pictures and plays them onto a painter.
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
  void SetCMapFolder(const std::string& folder);

  // Records page pageNo at the resolutions into stream (rewound afterwards).
  void RenderPageToMetafile(TkvDataStream& stream, int pageNo, double dpiX, double dpiY);
  // Plays the picture in stream onto painter: white (0, 0, width, height), then the page
  // rotated by rotation degrees (multiples of 90, clockwise) and stretched into it.
  void DrawPageMetafile(QPainter& painter, TkvDataStream& stream, int rotation, int width,
                        int height);
  // Renders page pageNo straight onto painter's device, without a recording.
  void RenderPageDirect(QPainter& painter, int pageNo, double dpiX, double dpiY, int rotation);

  void AddViewer(TkvDocumentViewer* viewer);
  void RemoveViewer(TkvDocumentViewer* viewer);
  void NotifyViewers(int message);

  TkvPDDocument* Document() const { return FPDDocument.get(); }
  TkvPDFEncryptionSettings& Encryption() { return FEncryption; }
  TkvMeasurementUnit MeasurementUnit = TkvMeasurementUnit::muPixels;
  TkvPasswordEvent OnPassword;
  TkvStatusMessageEvent OnStatusMessage;

 private:
  void RunLoadingSteps();
  // Before a password retry: asks OnPassword, then fills the permissions from Encryption.
  void FillPermissions(bool passwordPath);
  void CheckPage(int pageNo) const;
  // Notes pageNo as just rendered; the render objects of pages rendered longer ago than
  // the last few are released, so memory stays bounded however many pages are shown.
  void KeepRenderObjects(int pageNo);

  std::unique_ptr<TkvPDDocument> FPDDocument;
  std::unique_ptr<TkvDataStream> FStream;
  bool FStreamIsFile = false;
  std::string FPassword;
  int FTries = 0;
  bool FContinue = true;
  TkvPDPermissions FPermissions;
  std::unique_ptr<TkvPDFInfo> FDocInfo;
  std::vector<TkvDocumentViewer*> FViewers;
  std::unique_ptr<TkvGlyphSourceCache> FGlyphs;
  std::deque<int> FRenderedPages;

  TkvPDFEncryptionSettings FEncryption;
  bool FIsLoaded = false;
  bool FIsEncrypted = false;
  int64_t FFileSize = 0;
  std::string FFilename;
  std::string FWorkFileName;
};
