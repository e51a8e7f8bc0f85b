#include "PaperSize.h"

#include <array>
#include <cmath>

namespace {

struct TPaper {
  const char* Name;
  double Width;   // points
  double Height;  // points
};

constexpr double kPointsPerMM = 72 / 25.4;
constexpr double kTolerance = 1;

constexpr TPaper Metric(const char* name, double widthMM, double heightMM) {
  return {name, widthMM * kPointsPerMM, heightMM * kPointsPerMM};
}

constexpr std::array<TPaper, 14> kPapers = {{
    {"letter", 612, 792},
    {"legal", 612, 1008},
    {"tabloid", 792, 1224},
    {"executive", 522, 756},
    Metric("A0", 841, 1189),
    Metric("A1", 594, 841),
    Metric("A2", 420, 594),
    Metric("A3", 297, 420),
    Metric("A4", 210, 297),
    Metric("A5", 148, 210),
    Metric("A6", 105, 148),
    Metric("B4", 250, 353),
    Metric("B5", 176, 250),
    Metric("C5", 162, 229),
}};

bool Near(double a, double b) {
  return std::fabs(a - b) <= kTolerance;
}

}  // namespace

std::string PaperName(double width, double height) {
  for (const TPaper& paper : kPapers) {
    if ((Near(width, paper.Width) && Near(height, paper.Height)) ||
        (Near(width, paper.Height) && Near(height, paper.Width))) {
      return paper.Name;
    }
  }
  return {};
}
