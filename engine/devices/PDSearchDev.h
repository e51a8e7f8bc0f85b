#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/PDExportDevice.h"
#include "devices/Line.h"

class TkvCharUnicode;
class TkvGlyphBoxes;
class TkvPDFont;

// The text search device: instead of painting, it measures where each character lands and
// files the characters into lines, so that text can be read, found and highlighted.
//
// Device space is that of the page render: at 72 pixels per inch it is the page in points,
// origin top left, y down. A character is filed by its baseline: the first character of a
// string goes on the line of the string before when it starts where that string ended (no word
// gap along the line, less than half an em across: sub- and superscripts); else to the line whose
// 8-point band holds its baseline (a new line when none does), preceded by a blank when it
// starts more than 2 points away from where that line's last character ended (forward, in text
// below 20 points, a tenth of an em suffices: word spaces there are narrower). The following
// characters of a string stay on the string's line. After the page the lines are ordered top
// first.
//
// A character's box is the control box of the glyph outline the raster device draws (from the
// font's program, or the installed face standing in for it) under the text's transform; a
// glyph without an outline (a space) has an empty box at its origin. Fonts without any face,
// and Type 3 fonts, are measured by their metrics: the advance, from descent to ascent.
// Type 3 text is read through the font's encoding like any simple font's, so the device does
// not run glyph procedures, whose drawings hold no text.
class TkvPDSearchDev : public TkvPDExportDevice {
 public:
  // A point in device space.
  struct TPoint {
    double X = 0;
    double Y = 0;
  };

  // Band height and blank gap in points.
  static constexpr double kBandHeight = 8;
  static constexpr double kBlankGap = 2;
  // A forward gap of this many ems also makes a blank, in text below 20 points.
  static constexpr double kWordGapEms = 0.1;
  // Characters filed per page at most; what a page shows beyond is left out.
  static constexpr size_t kMaxCharsPerPage = 2'000'000;

  // Appends each page's lines to lines (the caller's). glyphs: the document's glyph boxes,
  // kept by the caller across pages; nullptr for boxes of the device's own.
  explicit TkvPDSearchDev(std::vector<TkvLine>& lines, TkvGlyphBoxes* glyphs = nullptr);
  ~TkvPDSearchDev() override;

  void StartPage(int pageNumber, const TkvPDState& state) override;
  void EndPage() override;
  void BeginString(const TkvPDState& state, const std::u16string& text) override;
  void EndString(const TkvPDState& state) override;
  void DrawChar(const TkvPDState& state, uint16_t code, double x, double y, double dx, double dy,
                const std::string& glyphName) override;
  void DrawCharUnicodes(const TkvPDState& state, uint16_t code, double x, double y, double dx,
                        double dy, const std::u16string& unicodes) override;

 private:
  // Where a line's last character ended, the direction it advanced in and its font size.
  struct TLineEnd {
    TPoint End;
    TPoint Direction{1, 0};
    double Em = 0;
  };

  TkvCharUnicode& UnicodeOf(TkvPDFont& font);
  TPoint ToDevice(const TkvPDMatrix& textToUser, double x, double y) const;
  TkvCharBox GlyphBox(const TkvPDState& state, const TkvPDMatrix& textToUser, uint16_t code,
                      const std::string& glyphName, double x, double y);
  TkvCharBox MetricBox(const TkvPDState& state, const TkvPDMatrix& textToUser, double x,
                       double y) const;
  // The bounds of the glyph's outline through glyphToUser, for transforms that turn.
  TkvCharBox TurnedOutlineBox(TkvPDFont& font, uint16_t code, const std::string& glyphName,
                              const TkvPDMatrix& glyphToUser);
  // Files a character whose advance runs from origin to end; emHeight: the font size in
  // device space.
  void File(std::u16string_view text, const TkvCharBox& box, TPoint origin, TPoint end,
            double emHeight);
  size_t LineForString(std::u16string_view text, const TkvCharBox& box, TPoint origin,
                       double emHeight);
  bool ContinuesLine(size_t index, TPoint origin, double emHeight) const;
  bool IsWordGap(double gap, double em) const;

  std::vector<TkvLine>& FLines;
  TkvGlyphBoxes* FGlyphs;
  std::unique_ptr<TkvGlyphBoxes> FOwnGlyphs;
  // The first line of the current page.
  size_t FFirstLine = 0;
  double FPageHeight = 0;
  // Device units per point.
  double FScale = 1;
  // Lines of the page by band.
  std::unordered_map<int64_t, size_t> FBands;
  std::vector<TLineEnd> FLineEnds;  // by line, from FFirstLine
  size_t FCharCount = 0;
  // The string being shown, the 1-based index of its next character, and the line its
  // characters go to.
  std::u16string FString;
  int FStringIndex = 1;
  bool FContinueLine = false;
  size_t FCurrentLine = 0;
  std::map<const TkvPDFont*, std::unique_ptr<TkvCharUnicode>> FUnicodes;
};
