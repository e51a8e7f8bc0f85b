#include "devices/PDSearchDev.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/PDState.h"
#include "devices/CharUnicode.h"
#include "devices/GlyphBoxes.h"
#include "fonts/PDFont.h"

namespace {

// Positions beyond this many points are not on any page; they cannot be filed.
constexpr double kFarAway = 1e9;

bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200B) ||
         unit == 0x3000;
}

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The length of the code point at the start of text, in units.
size_t CodePointLength(std::u16string_view text) {
  return text.size() > 1 && IsHighSurrogate(text[0]) ? 2 : 1;
}

// Appends text, whose characters one glyph shows (a ligature, a word a ToUnicode map gives one
// glyph), giving each character an equal share of the box along the line.
void AppendShared(TkvLine& line, std::u16string_view text, const TkvCharBox& box, bool horizontal) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += CodePointLength(text.substr(at))) ++count;
  if (count <= 1 || box.Empty()) {
    line.Append(text, box);
    return;
  }
  double share = ((horizontal ? box.Right - box.Left : box.Bottom - box.Top)) / count;
  size_t index = 0;
  for (size_t at = 0; at < text.size(); ++index) {
    size_t length = CodePointLength(text.substr(at));
    TkvCharBox part = box;
    if (horizontal) {
      part.Left = box.Left + share * index;
      part.Right = part.Left + share;
    } else {
      part.Top = box.Top + share * index;
      part.Bottom = part.Top + share;
    }
    line.Append(text.substr(at, length), part);
    at += length;
  }
}

TkvCharBox BoxAround(TkvPDSearchDev::TPoint a, TkvPDSearchDev::TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

TkvCharBox Widened(const TkvCharBox& box, TkvPDSearchDev::TPoint p) {
  return {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
          std::max(box.Bottom, p.Y)};
}

// Rounds halves to the even neighbour (the current rounding mode's default).
int64_t RoundEven(double value) {
  return static_cast<int64_t>(std::nearbyint(value));
}

// The vertical extent of a font's glyphs per unit of font size, below and above the baseline.
struct TExtent {
  double Descent;
  double Ascent;
};

TExtent FontExtent(const TkvPDFont& font) {
  if (font.FontType() == TkvFontFileType::ftType3) {
    // Glyph space is the font's own: its box through its matrix.
    const TkvPDRect& box = font.FontBBox();
    const TkvFontMatrix& m = font.FontMatrix();
    double y0 = m[1] * box.Left() + m[3] * box.Bottom() + m[5];
    double y1 = m[1] * box.Right() + m[3] * box.Top() + m[5];
    if (std::isfinite(y0) && std::isfinite(y1) && y0 != y1) {
      return {std::clamp(std::min(y0, y1), -1.0, 0.0), std::clamp(std::max(y0, y1), 0.0, 2.0)};
    }
  }
  double ascent = font.Ascent(), descent = font.Descent();
  if (!(ascent > 0) || ascent > 2) ascent = 0.8;
  if (!(descent <= 0) || descent < -1) descent = -0.2;
  return {descent, ascent};
}

}  // namespace

TkvPDSearchDev::TkvPDSearchDev(std::vector<TkvLine>& lines, TkvGlyphBoxes* glyphs)
    : FLines(lines), FGlyphs(glyphs) {
  if (!FGlyphs) {
    FOwnGlyphs = std::make_unique<TkvGlyphBoxes>();
    FGlyphs = FOwnGlyphs.get();
  }
  FInterpretType3 = false;
  FPerCharText = true;
  FTopDownRegion = true;
}

TkvPDSearchDev::~TkvPDSearchDev() = default;

void TkvPDSearchDev::StartPage(int, const TkvPDState& state) {
  FFirstLine = FLines.size();
  FPageHeight = state.DeviceHeight;
  FScale = state.DpiY > 0 ? state.DpiY / 72 : 1;
  FBands.clear();
  FLineEnds.clear();
  FCharCount = 0;
  FString.clear();
  FContinueLine = false;
  FUnicodes.clear();
}

void TkvPDSearchDev::EndPage() {
  // Top of the page first; lines on one band keep the order they were opened in.
  std::stable_sort(FLines.begin() + static_cast<std::ptrdiff_t>(FFirstLine), FLines.end(),
                   [](const TkvLine& a, const TkvLine& b) { return a.Key() < b.Key(); });
  FBands.clear();
  FLineEnds.clear();
  FUnicodes.clear();
}

void TkvPDSearchDev::BeginString(const TkvPDState&, const std::u16string& text) {
  FString = text;
  FStringIndex = 1;
  FContinueLine = false;
}

void TkvPDSearchDev::EndString(const TkvPDState&) {
  FString.clear();
  FContinueLine = true;
}

void TkvPDSearchDev::DrawCharUnicodes(const TkvPDState& state, uint16_t code, double x, double y,
                                      double dx, double dy, const std::u16string&) {
  DrawChar(state, code, x, y, dx, dy, std::string());
}

void TkvPDSearchDev::DrawChar(const TkvPDState& state, uint16_t code, double x, double y, double dx,
                              double dy, const std::string& glyphName) {
  int units = 1;
  std::u16string_view text;
  if (state.Font) text = UnicodeOf(*state.Font).Text(FString, FStringIndex, code, glyphName, units);
  FStringIndex += units;
  if (!state.Font || text.empty() || FCharCount >= kMaxCharsPerPage) return;

  TkvPDMatrix textToUser = state.TextMatrix.Multiply(state.CTM);
  TPoint origin = ToDevice(textToUser, x, y);
  TPoint end = ToDevice(textToUser, x + dx, y + dy);
  if (!(std::fabs(origin.X) < kFarAway && std::fabs(origin.Y) < kFarAway) ||
      !(std::fabs(end.X) < kFarAway && std::fabs(end.Y) < kFarAway)) {
    return;
  }
  TkvCharBox box = IsBlankText(text) ? TkvCharBox{origin.X, origin.Y, origin.X, origin.Y}
                                     : GlyphBox(state, textToUser, code, glyphName, x, y);
  if (!(std::fabs(box.Left) < kFarAway && std::fabs(box.Right) < kFarAway &&
        std::fabs(box.Top) < kFarAway && std::fabs(box.Bottom) < kFarAway)) {
    box = {origin.X, origin.Y, origin.X, origin.Y};
  }
  File(text, box, origin, end, state.EffectiveFontSize());
  ++FCharCount;
}

TkvCharUnicode& TkvPDSearchDev::UnicodeOf(TkvPDFont& font) {
  std::unique_ptr<TkvCharUnicode>& unicode = FUnicodes[&font];
  if (!unicode) unicode = std::make_unique<TkvCharUnicode>(font);
  return *unicode;
}

// User space to device space: the state's CTM, with y counted from the top of the page.
TkvPDSearchDev::TPoint TkvPDSearchDev::ToDevice(const TkvPDMatrix& textToUser, double x,
                                                double y) const {
  TPoint p;
  textToUser.Transform(x, y, p.X, p.Y);
  p.Y = FPageHeight - p.Y;
  return p;
}

// The box of the glyph at (x, y) in text space: its outline's control box placed as the raster
// device places it (scaled from glyph pixels to the font size, widened by the horizontal
// scaling, raised by the rise), through the text matrix and the CTM.
TkvCharBox TkvPDSearchDev::GlyphBox(const TkvPDState& state, const TkvPDMatrix& textToUser,
                                    uint16_t code, const std::string& glyphName, double x,
                                    double y) {
  TkvPDFont& font = *state.Font;
  std::optional<TkvGlyphBoxes::TBox> outline;
  if (font.FontType() != TkvFontFileType::ftType3) outline = FGlyphs->Box(font, code, glyphName);
  if (!outline) return MetricBox(state, textToUser, x, y);
  TPoint origin = ToDevice(textToUser, x, y);
  if (outline->Empty) return {origin.X, origin.Y, origin.X, origin.Y};
  double k = state.FontSize / TkvGlyphOutlineSource::kMinPixelSize;
  TkvPDMatrix glyphToUser =
      TkvPDMatrix(k * state.HorzScaling, 0, 0, -k, x, y + state.Rise).Multiply(textToUser);
  bool turned = std::fabs(glyphToUser.b) > 1e-9 * std::fabs(glyphToUser.a) ||
                std::fabs(glyphToUser.c) > 1e-9 * std::fabs(glyphToUser.d);
  if (turned) return TurnedOutlineBox(font, code, glyphName, glyphToUser);
  return BoxAround(ToDevice(glyphToUser, outline->Left, outline->Top),
                   ToDevice(glyphToUser, outline->Right, outline->Bottom));
}

TkvCharBox TkvPDSearchDev::TurnedOutlineBox(TkvPDFont& font, uint16_t code,
                                            const std::string& glyphName,
                                            const TkvPDMatrix& glyphToUser) {
  std::optional<TkvCharBox> box;
  FGlyphs->Outline(font, code, glyphName, [&](const TkvPointsList& points, bool) {
    ForEachOutlinePoint(points, [&](double x, double y) {
      TPoint p = ToDevice(glyphToUser, x, y);
      box = box ? Widened(*box, p) : TkvCharBox{p.X, p.Y, p.X, p.Y};
    });
  });
  TPoint origin = ToDevice(glyphToUser, 0, 0);
  return box.value_or(TkvCharBox{origin.X, origin.Y, origin.X, origin.Y});
}

// The box of a glyph the font's metrics give: its advance wide, from the font's descent to its
// ascent high, raised by the rise and widened by the horizontal scaling.
TkvCharBox TkvPDSearchDev::MetricBox(const TkvPDState& state, const TkvPDMatrix& textToUser,
                                     double x, double y) const {
  TExtent extent = FontExtent(*state.Font);
  double size = state.FontSize;
  double x0 = x, x1 = x + state.LastGlyphWidth * state.HorzScaling;
  double y0 = y + state.Rise + extent.Descent * size, y1 = y + state.Rise + extent.Ascent * size;
  TkvCharBox box = BoxAround(ToDevice(textToUser, x0, y0), ToDevice(textToUser, x1, y1));
  for (TPoint corner : {ToDevice(textToUser, x1, y0), ToDevice(textToUser, x0, y1)}) {
    box = Widened(box, corner);
  }
  return box;
}

void TkvPDSearchDev::File(std::u16string_view text, const TkvCharBox& box, TPoint origin,
                          TPoint end, double emHeight) {
  if (!FContinueLine || FCurrentLine >= FLines.size() || FCurrentLine < FFirstLine) {
    FCurrentLine = LineForString(text, box, origin, emHeight);
  }
  bool horizontal = std::fabs(end.X - origin.X) >= std::fabs(end.Y - origin.Y);
  AppendShared(FLines[FCurrentLine], text, box, horizontal);
  TLineEnd& lineEnd = FLineEnds[FCurrentLine - FFirstLine];
  double length = std::hypot(end.X - origin.X, end.Y - origin.Y);
  if (length > 1e-9) {
    lineEnd.Direction = {(end.X - origin.X) / length, (end.Y - origin.Y) / length};
  }
  lineEnd.End = end;
  lineEnd.Em = emHeight;
  FContinueLine = true;
}

// The line the first character of a string goes to: the line the previous string went to when
// this one starts where that one ended (a subscript, a superscript, a change of font); else
// the line of its baseline's band, after a blank when the string does not start where that
// line's last character ended; else a new line.
size_t TkvPDSearchDev::LineForString(std::u16string_view text, const TkvCharBox& box, TPoint origin,
                                     double emHeight) {
  if (FCurrentLine >= FFirstLine && FCurrentLine < FLines.size() &&
      ContinuesLine(FCurrentLine, origin, emHeight)) {
    return FCurrentLine;
  }
  int64_t band = RoundEven(origin.Y / (kBandHeight * FScale));
  auto found = FBands.find(band);
  if (found == FBands.end()) {
    FLines.emplace_back(static_cast<int>(RoundEven(origin.Y)));
    FLineEnds.push_back({origin, {1, 0}, emHeight});
    FBands.emplace(band, FLines.size() - 1);
    return FLines.size() - 1;
  }
  size_t index = found->second;
  TkvLine& line = FLines[index];
  const TLineEnd& lineEnd = FLineEnds[index - FFirstLine];
  double gap = (origin.X - lineEnd.End.X) * lineEnd.Direction.X +
               (origin.Y - lineEnd.End.Y) * lineEnd.Direction.Y;
  bool endsInBlank = !line.Text().empty() && IsBlank(line.Text().back());
  if (IsWordGap(gap, std::max(emHeight, lineEnd.Em)) && !IsBlankText(text) && !endsInBlank) {
    line.Append(u" ", box);
  }
  return index;
}

// Whether a string starting at origin goes on where line index ended: no word gap along the
// line, and off its baseline by less than half the larger em of the two.
bool TkvPDSearchDev::ContinuesLine(size_t index, TPoint origin, double emHeight) const {
  const TLineEnd& lineEnd = FLineEnds[index - FFirstLine];
  double dx = origin.X - lineEnd.End.X, dy = origin.Y - lineEnd.End.Y;
  double along = dx * lineEnd.Direction.X + dy * lineEnd.Direction.Y;
  double across = dy * lineEnd.Direction.X - dx * lineEnd.Direction.Y;
  double em = std::max(emHeight, lineEnd.Em);
  return !IsWordGap(along, em) && std::fabs(across) < em / 2;
}

// Whether a string starting gap after the end of the text before it (along the line; negative:
// back over it) is a new word: 2 points either way, or forward a tenth of the em of smaller
// text, where word spaces are narrower than 2 points.
bool TkvPDSearchDev::IsWordGap(double gap, double em) const {
  return gap > std::min(kBlankGap * FScale, kWordGapEms * em) || gap < -kBlankGap * FScale;
}
