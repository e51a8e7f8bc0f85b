#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/PDRenderSettings.h"
#include "devices/Line.h"
#include "document/PDPermissions.h"
#include "filters/PDFEncryptionSettings.h"
#include "kvDocumentSource.h"
#include "kvEMailInfo.h"
#include "kvMeasurementUnit.h"
#include "kvPDFExceptions.h"
#include "kvPDFFontList.h"
#include "kvPDFInfo.h"
#include "kvSearchElement.h"
#include "writer/PDSaveOptions.h"

class TkvDataStream;
class TkvGlyphBoxes;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDPageRenderer;
class TkvPDViewerPref;
class TkvWatermarkTemplate;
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
  // After each page of SearchText: the page's results (the receiver may take them), a flag
  // the receiver clears to end the search, the page number.
  using TkvSearchCallback =
      std::function<void(TkvCustomPDFDocument& sender, std::vector<TkvSearchElement>& results,
                         bool& continueSearch, int pageNo)>;
  // Search option bits.
  static constexpr int kSearchCaseSensitive = 1;
  static constexpr int kSearchWholeWords = 2;
  // (variable name without its brackets, value out, page number).
  using TkvOnCalcVariablesEvent =
      std::function<void(TkvCustomPDFDocument& sender, const std::u16string& variable,
                         std::u16string& value, int pageNo)>;
  // Shows the document settings dialog bound to the component and returns its modal result.
  using TkvSettingsDialog = std::function<int(TkvCustomPDFDocument& document)>;
  static constexpr int kModalResultOk = 1;
  static constexpr int kModalResultCancel = 2;
  using TkvPageNumbers = std::vector<int>;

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

  // The text of page pageNo as lines, top of the page first, boxes in points from the top-left
  // corner of the page box. EInvalidPageError out of range.
  std::vector<TkvLine> PageLines(int pageNo);
  // Appends to results one element per match of searchString on page pageNo (options: the
  // kSearch... bits). EInvalidPageError out of range; errors of the page render pass through.
  void SearchPage(int pageNo, const std::u16string& searchString,
                  std::vector<TkvSearchElement>& results, int options);
  // Searches the pages from startPage to the last, handing each page's results to callback,
  // until it clears its continue flag. Errors of a page render end the search and pass through.
  void SearchText(const std::u16string& searchString, int options, int startPage,
                  const TkvSearchCallback& callback);
  // Saves a copy to fileName: the whole document, or (incremental) the file with the changes
  // appended. The copy is written beside fileName and renamed over it only when complete, so
  // a failed save leaves fileName as it was; fileName may be the file the document was opened
  // from. Raises EFileOpenError ("Could not create file") when the file cannot be made there;
  // the engine's exceptions pass through. Afterwards the component is not loaded: open the
  // document again (the file it came from, Filename) to show or save it again. Nothing
  // happens when no document is loaded or the settings dialog is cancelled.
  void SaveToFile(const std::string& fileName, bool incremental);
  // Saves into stream (from its current position); returns false when nothing was saved.
  // Stream data is compressed as Compression says, whatever options.Compression holds.
  bool SaveToStream(TkvDataStream& stream, const TkvPDSaveOptions& options);
  // The settings dialog supplied with SetSettingsDialog; without one, OK.
  int ShowSettingsDialog();
  void SetSettingsDialog(TkvSettingsDialog dialog) { FSettingsDialog = std::move(dialog); }

  // The pages a range expression names, in the order written, duplicates kept: items
  // separated by commas or blanks, each a page ("7") or a range ("2-5", "-3", "4-"); empty
  // text means every page. Raises EInvalidPageError "Invalid page range (%s)" or "Invalid
  // page number (%d)".
  static TkvPageNumbers ParsePageRange(const std::string& text, int pageCount);
  // text with its variables replaced: <%PageNo%>, <%TotPage%>, <%ShortDate%>, <%ShortTime%>,
  // <%LongDate%>, <%LongTime%>, <%Author%>, <%Creator%>, <%Subject%>, <%Title%> (any case),
  // then any other <%Name%> by what OnCalcVariables answers.
  std::u16string ExpandVariables(const std::u16string& text, int pageNo);

  // Draws templates onto the pages pageRange names (empty: every page), positions in
  // MeasurementUnit, text variables replaced per page; a save then writes them. Raises
  // EInvalidPageError for a bad range and ExStampError for a template that cannot be drawn
  // (an unknown font), with the document unchanged. Nothing happens when nothing is loaded.
  void Stamp(const std::vector<const TkvWatermarkTemplate*>& templates,
             const std::string& pageRange = "");

  void AddViewer(TkvDocumentViewer* viewer);
  void RemoveViewer(TkvDocumentViewer* viewer);
  void NotifyViewers(int message);

  TkvPDDocument* Document() const { return FPDDocument.get(); }
  TkvPDFEncryptionSettings& Encryption() { return FEncryption; }
  TkvMeasurementUnit MeasurementUnit = TkvMeasurementUnit::muPixels;
  TkvPasswordEvent OnPassword;
  // Raised before a save ("Saving File " and the file name) and after it ("Save Complete").
  TkvStatusMessageEvent OnStatusMessage;
  TkvOnCalcVariablesEvent OnCalcVariables;
  // Open a saved copy with the desktop's application for PDF files.
  bool OpenAfterSave = false;
  // Show the settings dialog before saving; cancelling it cancels the save.
  bool ShowSetupDialog = false;
  // How saves compress stream data without a filter of its own.
  TkvPDCompression Compression;
  // Mail settings the settings dialog keeps for a saved copy (held only: no mail is sent).
  bool EMailAfterSave = false;
  TkvEMailInfo EMailInfo;

 protected:
  // Called when the document model is replaced: what a subclass keeps about pages or fonts
  // of the old one goes.
  virtual void DocumentReset() {}
  // Opens a saved file with the desktop's application for it (OpenAfterSave). The core knows
  // no desktop: the GUI component does it.
  virtual void OpenSavedFile(const std::string&) {}

 private:
  void CheckPage(int pageNo) const;
  // Opens FStream; when the password does not open it and mayAsk is set, asks OnPassword
  // until it does or the handler gives up.
  void RunLoadingSteps(bool mayAsk);
  // Before a password retry: asks OnPassword, then fills the permissions from Encryption.
  void FillPermissions(bool passwordPath);
  // The first steps of a save: false when there is nothing to save or the settings dialog
  // was cancelled; else "Saving File".
  bool BeginSave();
  // Hands the permissions to the document model and writes it to stream.
  void WriteDocument(TkvDataStream& stream, const TkvPDSaveOptions& options);
  // After a save: not loaded, "Save Complete", and the copy opened when asked for.
  void FinishSave();
  // The value of one of the fixed text variables (name in upper case), or nothing.
  std::optional<std::u16string> FixedVariable(const std::string& name, int pageNo);

  std::unique_ptr<TkvPDDocument> FPDDocument;
  std::unique_ptr<TkvPDPageRenderer> FRenderer;
  // The glyph boxes of the document's fonts for text search, made on first use.
  std::unique_ptr<TkvGlyphBoxes> FGlyphBoxes;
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
  std::string FSaveFileName;
  TkvSettingsDialog FSettingsDialog;
};
