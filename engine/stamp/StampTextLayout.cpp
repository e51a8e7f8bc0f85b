#include "stamp/StampTextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stamp/StampCanvas.h"
#include "stamp/StampFont.h"
#include "stamp/WatermarkTemplate.h"

namespace {

// Lines are this much taller than their tallest font's ascent-to-descent height.
constexpr double kLineGap = 1.15;
// Underline and strike-out: where they sit (below / above the baseline) and how thick they
// are, as fractions of the font size.
constexpr double kUnderlineDrop = 0.12;
constexpr double kStrikeRise = 0.3;
constexpr double kRuleWidth = 0.06;

// One run's part on one line, with its font resolved and its text encoded.
struct TkvPlacedPiece {
  const TkvStampTextRun* Run;
  TkvStampFont Font;
  std::string Codes;
};

using TkvLine = std::vector<TkvPlacedPiece>;

std::vector<TkvLine> BreakLines(const std::vector<TkvStampTextRun>& runs,
                                const TkvStampContext& context) {
  std::vector<TkvLine> lines(1);
  for (const TkvStampTextRun& run : runs) {
    std::u16string text = context.ExpandVariables ? context.ExpandVariables(run.Text) : run.Text;
    TkvStampFont font = TkvStampFont::Resolve(run.Face, run.Bold, run.Italic);
    size_t start = 0;
    for (;;) {
      size_t feed = text.find(u'\n', start);
      std::u16string_view part(text.data() + start,
                               (feed == std::u16string::npos ? text.size() : feed) - start);
      if (!part.empty() && part.back() == u'\r') part.remove_suffix(1);
      lines.back().push_back({&run, font, font.Encode(part)});
      if (feed == std::u16string::npos) break;
      lines.emplace_back();
      start = feed + 1;
    }
  }
  return lines;
}

}  // namespace

void TkvStampTextLayout::Draw(TkvStampCanvas& canvas, const std::vector<TkvStampTextRun>& runs,
                              const TkvStampContext& context) const {
  std::vector<TkvLine> lines = BreakLines(runs, context);
  double radians = FAngle * std::numbers::pi / 180.0;
  double cosine = std::cos(radians);
  double sine = std::sin(radians);
  double units = canvas.ToPoints(1.0);
  // The point `along` points along the text and `down` points down from the corner.
  auto at = [&](double along, double down) {
    return std::pair{FX + (along * cosine + down * sine) / units,
                     FY + (-along * sine + down * cosine) / units};
  };
  double top = 0.0;
  for (const TkvLine& line : lines) {
    double ascent = 0.0;
    double height = 0.0;
    for (const TkvPlacedPiece& piece : line) {
      ascent = std::max(ascent, piece.Font.Ascent() * piece.Run->Size);
      height = std::max(height, (piece.Font.Ascent() - piece.Font.Descent()) * piece.Run->Size);
    }
    double baseline = top + ascent;
    double along = 0.0;
    for (const TkvPlacedPiece& piece : line) {
      const TkvStampTextRun& run = *piece.Run;
      double width = piece.Font.Width(piece.Codes) * run.Size;
      auto [x, y] = at(along, baseline);
      canvas.ShowText(piece.Font, run.Size, run.Color, x, y, FAngle, piece.Codes, FOpacity);
      if (run.Underline) {
        auto [ux, uy] = at(along, baseline + kUnderlineDrop * run.Size);
        canvas.TextRule(ux, uy, width, FAngle, kRuleWidth * run.Size, run.Color, FOpacity);
      }
      if (run.StrikeOut) {
        auto [sx, sy] = at(along, baseline - kStrikeRise * run.Size);
        canvas.TextRule(sx, sy, width, FAngle, kRuleWidth * run.Size, run.Color, FOpacity);
      }
      along += width;
    }
    top += height * kLineGap;
  }
}
