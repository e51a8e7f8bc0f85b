/*
 * Converts a document's shading into a self-contained paint by evaluating its colours ahead of
 * drawing. Build picks the route by shading type: gradients get a colour table along t, function
 * shadings a square grid of colours, and the rest mesh triangles or patches with corner colours. A
 * mesh with a function stores positions along a table instead of RGB at its corners. The colours
 * pass through Channel, which turns fixed-point values into the 0 to 255 scale. PaintToShading
 * gives the matching transform separately, since the grid is laid out in the function's own
 * domain.
 */
#include "devices/ShadingPaintBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/PDFunctionShading.h"
#include "content/PDGradientShading.h"
#include "content/PDMeshShading.h"

namespace {

// Fixed-point input where 65536 is full intensity: 32768 gives 127.5. Values outside the range are
// clamped, so a colour function that overshoots cannot wrap round in a byte.
double Channel(int32_t fixed) {
  return std::clamp(static_cast<double>(fixed) * 255.0 / 65536.0, 0.0, 255.0);
}

// The nearest whole number to a channel, halves rounded up, as std::lround gives it without a
// call into the maths library for each entry of a table: the difference from the truncated
// value is exact for numbers this small.
int RoundChannel(double channel) {
  // Truncation equals rounding down only because channels are never negative. 127.5 leaves a
  // remainder of 0.5 and becomes 128; 127.4 stays 127.
  int whole = static_cast<int>(channel);
  return channel - whole >= 0.5 ? whole + 1 : whole;
}

QRgb RgbOf(const TkvPDShading::TRGB& rgb) {
  auto byte = [](int32_t v) { return RoundChannel(Channel(v)); };
  return qRgb(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
}

// count colours of the shading for one parameter running evenly from low to high.
std::vector<QRgb> Table(const TkvPDShading& shading, double low, double high, int count) {
  std::vector<QRgb> table;
  table.reserve(static_cast<size_t>(count));
  TkvPDShading::TValues values{};
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 puts a sample on both ends: with 1024 entries, i = 0 gives low and i =
    // 1023 gives high. count must therefore be at least 2.
    values[0] = low + (high - low) * i / (count - 1);
    table.push_back(RgbOf(shading.ColorOf(values)));
  }
  return table;
}

void BuildGradient(const TkvPDGradientShading& shading, TkvShadingPaint& paint) {
  paint.Kind = shading.IsRadial() ? TkvShadingPaint::TKind::Radial : TkvShadingPaint::TKind::Axial;
  paint.Coords = shading.Coords();
  paint.ExtendStart = shading.ExtendStart();
  paint.ExtendEnd = shading.ExtendEnd();
  paint.Colors =
      Table(shading, shading.Domain()[0], shading.Domain()[1], TkvShadingPaintBuilder::kTableSize);
}

void BuildGrid(const TkvPDFunctionShading& shading, TkvShadingPaint& paint) {
  const auto& d = shading.Domain();
  int size = TkvShadingPaintBuilder::kGridSize;
  paint.Kind = TkvShadingPaint::TKind::Grid;
  // The domain takes the first four slots as two pairs, the bounds of values[0] and then those of
  // values[1]; the last two slots are zero.
  paint.Coords = {d[0], d[1], d[2], d[3], 0, 0};
  paint.GridWidth = paint.GridHeight = size;
  paint.Colors.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
  TkvPDShading::TValues values{};
  // Rows follow the second input and columns the first, so the sample (i, j) lands at Colors[j *
  // size + i]. Swapping the loops would transpose the picture.
  for (int j = 0; j < size; ++j) {
    values[1] = d[2] + (d[3] - d[2]) * j / (size - 1);
    for (int i = 0; i < size; ++i) {
      values[0] = d[0] + (d[1] - d[0]) * i / (size - 1);
      paint.Colors.push_back(RgbOf(shading.ColorOf(values)));
    }
  }
}

// A corner's colour: its place along t in the table when there is a function, else RGB.
class CornerColors {
 public:
  // Constructing this also writes to the paint: with a function it marks the paint parametric and
  // fills its colour table, which the corner positions returned later refer to.
  CornerColors(const TkvPDMeshShading& shading, TkvShadingPaint& paint) : FShading(shading) {
    if (!shading.HasFunction()) return;
    auto range = shading.ParameterRange();
    FLow = range[0];
    FSpan = range[1] - range[0];
    paint.Parametric = true;
    paint.Colors = Table(shading, range[0], range[1], TkvShadingPaintBuilder::kTableSize);
  }

  TkvShadingPaint::TColor operator()(const TkvPDShading::TValues& values) const {
    TkvShadingPaint::TColor color;
    if (FShading.HasFunction()) {
      // The parameter becomes a fraction of the range: with a range of 2 to 6, a corner value of 3
      // gives 0.25. A range of no width gives 0 instead of a division by zero.
      color.C[0] = static_cast<float>(FSpan != 0 ? (values[0] - FLow) / FSpan : 0);
      return color;
    }
    TkvPDShading::TRGB rgb = FShading.ColorOf(values);
    // Channels stay unrounded floats from 0 to 255 here, unlike the table's entries, which are
    // rounded to bytes.
    for (size_t k = 0; k < 3; ++k) color.C[k] = static_cast<float>(Channel(rgb[k]));
    return color;
  }

 private:
  const TkvPDMeshShading& FShading;
  double FLow = 0, FSpan = 1;
};

void BuildMesh(const TkvPDMeshShading& shading, TkvShadingPaint& paint) {
  CornerColors colorOf(shading, paint);
  if (shading.HasPatches()) {
    paint.Kind = TkvShadingPaint::TKind::Patches;
    shading.ForEachPatch([&](const TkvPDMeshPatch& patch) {
      TkvShadingPaint::TPatch out;
      for (size_t i = 0; i < 16; ++i) out.P[i] = QPointF(patch.Points[i][0], patch.Points[i][1]);
      for (size_t i = 0; i < 4; ++i) out.Colors[i] = colorOf(patch.Colors[i]);
      paint.Patches.push_back(out);
    });
    return;
  }
  paint.Kind = TkvShadingPaint::TKind::Triangles;
  shading.ForEachTriangle(
      [&](const TkvPDMeshVertex& a, const TkvPDMeshVertex& b, const TkvPDMeshVertex& c) {
        // Each triangle appends three vertices of its own, in the order a, b, c, so the list's
        // length is a multiple of three and shared corners are repeated.
        for (const TkvPDMeshVertex* v : {&a, &b, &c}) {
          paint.Triangles.push_back(
              {static_cast<float>(v->X), static_cast<float>(v->Y), colorOf(v->Values)});
        }
      });
}

}  // namespace

std::shared_ptr<const TkvShadingPaint> TkvShadingPaintBuilder::Build(const TkvPDShading& shading,
                                                                     bool withBackground) {
  auto paint = std::make_shared<TkvShadingPaint>();
  switch (shading.Type()) {
    case TkvPDShadingType::stFunction:
      BuildGrid(static_cast<const TkvPDFunctionShading&>(shading), *paint);
      break;
    case TkvPDShadingType::stAxial:
    case TkvPDShadingType::stRadial:
      BuildGradient(static_cast<const TkvPDGradientShading&>(shading), *paint);
      break;
    // Any type not named above is cast to a mesh without a check, so a new shading type that is
    // not a mesh needs its own case.
    default:
      BuildMesh(static_cast<const TkvPDMeshShading&>(shading), *paint);
      break;
  }
  if (withBackground && shading.Background()) paint->Background = RgbOf(*shading.Background());
  return paint;
}

QTransform TkvShadingPaintBuilder::PaintToShading(const TkvPDShading& shading) {
  // Shadings other than function ones get the identity transform: their geometry is already stored
  // in shading space.
  if (shading.Type() != TkvPDShadingType::stFunction) return QTransform();
  const TkvPDMatrix& m = static_cast<const TkvPDFunctionShading&>(shading).Matrix();
  return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}
