#pragma once

#include <memory>
#include <string>
#include <string_view>

class TkvBuiltInFont;

// A font a stamp writes text in: one of the fourteen standard fonts, which every PDF
// consumer has, chosen from a face name the way a desktop user names it ("Arial", "Times New
// Roman", "Courier New", their PDF names, "Symbol", "ZapfDingbats") and a style. Text goes
// out in Windows-1252 (WinAnsiEncoding) for the Latin-text fonts; widths come from the
// standard fonts' published metrics.
class TkvStampFont {
 public:
  // Raises ExStampError ("Unknown font (name)") for a face that is none of the above. A
  // symbolic face ignores the style.
  static TkvStampFont Resolve(std::string_view face, bool bold, bool italic);

  // The PDF name of the font ("Helvetica-BoldOblique").
  const std::string& BaseFont() const { return FBaseFont; }
  // Symbol and ZapfDingbats use their built-in encodings.
  bool IsSymbolic() const { return FSymbolic; }
  // text as codes of the font: Windows-1252 for a Latin-text font (characters it lacks
  // become "?"); for a symbolic font, the low byte of each character.
  std::string Encode(std::u16string_view text) const;
  // The advance of codes at size 1 (a fraction of the font size).
  double Width(std::string_view codes) const;
  // Above and below the baseline at size 1 (the descent is negative).
  double Ascent() const;
  double Descent() const;

 private:
  TkvStampFont(std::shared_ptr<const TkvBuiltInFont> metrics, bool symbolic);

  std::shared_ptr<const TkvBuiltInFont> FMetrics;
  std::string FBaseFont;
  bool FSymbolic;
};
