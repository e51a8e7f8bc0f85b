#pragma once

#include <QByteArray>

#include <memory>

#include "kvCstPDFDoc.h"

class QPainter;
class TkvGlyphRunFonts;
class TkvGlyphSourceCache;

// The document component applications place: the custom document, plus recording pages into
// pictures and playing them onto painters (Qt Gui).
class TkvPDFDocument : public TkvCustomPDFDocument {
 public:
  TkvPDFDocument();
  ~TkvPDFDocument() override;

  // Records page pageNo at the resolutions into stream (rewound afterwards): unrotated, the
  // whole page within its media box, with its annotations. glyphFonts: the recording keeps
  // the font programs of its text, for a printer to print it as text.
  void RenderPageToMetafile(TkvDataStream& stream, int pageNo, double dpiX, double dpiY,
                            bool glyphFonts = false);
  // Plays the picture in stream onto painter, in the painter's current coordinates: white
  // (0, 0, width, height), then the page rotated by rotation degrees (multiples of 90,
  // clockwise) and stretched into it. With glyphFonts, text whose fonts the recording kept
  // goes to a printer as text in those fonts (which must outlive the painting).
  void DrawPageMetafile(QPainter& painter, TkvDataStream& stream, int rotation, int width,
                        int height, TkvGlyphRunFonts* glyphFonts = nullptr);
  // The recording RenderPageToMetafile makes, as bytes, without a stream to copy them through.
  QByteArray RecordPage(int pageNo, double dpiX, double dpiY);
  // Plays a recording's bytes as DrawPageMetafile does. The bytes are let go once read, so a
  // caller that moves them in does not hold them while the page is drawn.
  void DrawPageRecording(QPainter& painter, QByteArray recording, int rotation, int width,
                         int height, TkvGlyphRunFonts* glyphFonts = nullptr);
  // Renders page pageNo straight onto painter's device, without a recording.
  void RenderPageDirect(QPainter& painter, int pageNo, double dpiX, double dpiY, int rotation);

 protected:
  void DocumentReset() override;
  // Asks the desktop to open the saved file with its application for PDF files.
  void OpenSavedFile(const std::string& fileName) override;

 private:
  std::unique_ptr<TkvGlyphSourceCache> FGlyphs;
};
