/*
 * Rasterises a shading into an image. Axial, radial and grid shadings are drawn backwards: each
 * pixel's centre is taken through the inverse of FToImage and its colour worked out there.
 * Triangle and patch meshes go forwards: corners are mapped to pixels and filled as triangles,
 * with patches first cut into small ones. A pixel that gets neither a shading colour nor a
 * background keeps what the image held. The mesh loops share a pixel budget that FillTriangle
 * spends, and they stop once it is used up.
 */
#include "platform/ShadingRaster.h"

#include <algorithm>
#include <cmath>

namespace {

using TColor = TkvShadingPaint::TColor;

// Where the paint is parametric, C[0] holds t, so this blends parameters; the colour is looked up
// only later, in CornerColor.
TColor Mix(const TColor& a, const TColor& b, double w) {
  TColor out;
  for (size_t k = 0; k < 3; ++k) out.C[k] = static_cast<float>(a.C[k] + (b.C[k] - a.C[k]) * w);
  return out;
}

int Channel(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Cubic Bernstein weights at t.
std::array<double, 4> Bernstein(double t) {
  // The four weights sum to 1, and at t = 0 or 1 only the first or last is left, so a patch passes
  // exactly through its corner control points. At t = 0.5 they are 0.125, 0.375, 0.375, 0.125.
  double s = 1 - t;
  return {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
}

// Pixel rows or columns lo ... hi that the span [a, b] of coordinates reaches inside
// 0 ... size − 1; false when none.
bool PixelSpan(double a, double b, int size, int& lo, int& hi) {
  // Clamping happens in double, before the casts, so coordinates far beyond the range of int do no
  // harm. With size 10, the span −3.2 to 4.5 gives 0 ... 5, while 12 to 14 gives first 12 and last
  // 9, hence none.
  double first = std::max(std::floor(std::min(a, b)), 0.0);
  double last = std::min(std::ceil(std::max(a, b)), static_cast<double>(size - 1));
  if (!(first <= last)) return false;
  lo = static_cast<int>(first);
  hi = static_cast<int>(last);
  return true;
}

}  // namespace

void TkvShadingRaster::Draw() {
  // The methods below write scan lines as QRgb values, which only suits a 32-bit format; opaque
  // colours are the same premultiplied or not.
  if (FImage.isNull() || FImage.format() != QImage::Format_ARGB32_Premultiplied) return;
  switch (FPaint.Kind) {
    case TkvShadingPaint::TKind::Axial:
      DrawAxial();
      break;
    case TkvShadingPaint::TKind::Radial:
      DrawRadial();
      break;
    case TkvShadingPaint::TKind::Grid:
      DrawGrid();
      break;
    case TkvShadingPaint::TKind::Triangles:
      // Meshes paint only where triangles fall, so the background has to be laid down before them.
      FillBackground();
      DrawTriangles();
      break;
    case TkvShadingPaint::TKind::Patches:
      FillBackground();
      DrawPatches();
      break;
  }
}

void TkvShadingRaster::FillBackground() {
  if (FPaint.Background) FImage.fill(*FPaint.Background);
}

QRgb TkvShadingRaster::TableColor(double t) const {
  const std::vector<QRgb>& table = FPaint.Colors;
  if (table.empty()) return qRgb(0, 0, 0);
  // With 256 entries, t = 0.5 gives at = 127.5: halfway between entries 127 and 128. NaN is taken
  // as 0 because clamp would let it through to the integer cast. At t = 1, or with a single entry,
  // there is no next entry and the last one is returned.
  double at = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0) * static_cast<double>(table.size() - 1);
  auto i = static_cast<size_t>(at);
  if (i + 1 >= table.size()) return table.back();
  double w = at - static_cast<double>(i);
  QRgb a = table[i], b = table[i + 1];
  return qRgb(Channel(qRed(a) + (qRed(b) - qRed(a)) * w),
              Channel(qGreen(a) + (qGreen(b) - qGreen(a)) * w),
              Channel(qBlue(a) + (qBlue(b) - qBlue(a)) * w));
}

QRgb TkvShadingRaster::CornerColor(const TColor& color) const {
  // The lookup is done per pixel on the interpolated t, so a triangle running from t = 0 to t = 1
  // shows the table's colours in between, not a straight blend of its ends.
  if (FPaint.Parametric) return TableColor(color.C[0]);
  return qRgb(Channel(color.C[0]), Channel(color.C[1]), Channel(color.C[2]));
}

bool TkvShadingRaster::ParameterColor(double s, QRgb& color) const {
  if (std::isnan(s)) return false;
  // False tells the caller to leave the pixel alone. On an extended side s goes on to TableColor,
  // whose clamp gives the end colour.
  if ((s < 0 && !FPaint.ExtendStart) || (s > 1 && !FPaint.ExtendEnd)) {
    if (!FPaint.Background) return false;
    color = *FPaint.Background;
    return true;
  }
  color = TableColor(s);
  return true;
}

void TkvShadingRaster::DrawAxial() {
  bool invertible = false;
  QTransform back = FToImage.inverted(&invertible);
  const auto& c = FPaint.Coords;
  // s is the point's projection on the axis, divided by the axis length. For an axis from (0, 0)
  // to (100, 0) and an identity transform, a = 0.01 and b = k = 0, so pixel column 24, centre
  // 24.5, has s = 0.245.
  double dx = c[2] - c[0], dy = c[3] - c[1];
  double length2 = dx * dx + dy * dy;
  if (!invertible || !(length2 > 0) || !std::isfinite(length2)) return;
  // The parameter is affine in the pixel position: s = a·x + b·y + k.
  double a = (back.m11() * dx + back.m12() * dy) / length2;
  double b = (back.m21() * dx + back.m22() * dy) / length2;
  double k = ((back.dx() - c[0]) * dx + (back.dy() - c[1]) * dy) / length2;
  for (int y = 0; y < FImage.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
    double s = a * 0.5 + b * (y + 0.5) + k;
    for (int x = 0; x < FImage.width(); ++x, s += a) {
      QRgb color;
      if (ParameterColor(s, color)) line[x] = color;
    }
  }
}

bool TkvShadingRaster::RadialParameter(double x, double y, double& s) const {
  const auto& c = FPaint.Coords;
  double cdx = c[3] - c[0], cdy = c[4] - c[1], dr = c[5] - c[2];
  double pdx = x - c[0], pdy = y - c[1];
  // The circle at t has its centre and radius interpolated between the two given circles; asking
  // that it pass through the point gives a·t² − 2b·t + k = 0. For concentric circles of radius 0
  // and 10 and a point 5 from the centre, a = −100, b = 0, k = 25, and the roots are 0.5 and −0.5.
  double a = cdx * cdx + cdy * cdy - dr * dr;
  double b = pdx * cdx + pdy * cdy + c[2] * dr;
  double k = pdx * pdx + pdy * pdy - c[2] * c[2];
  double candidates[2];
  int count = 0;
  // When the centres lie as far apart as the radii differ, the square term vanishes and one root
  // is left, t = k / 2b.
  if (std::fabs(a) < 1e-12) {
    if (b == 0) return false;
    candidates[count++] = k / (2 * b);
  } else {
    double discriminant = b * b - a * k;
    if (discriminant < 0) return false;
    double root = std::sqrt(discriminant);
    // A negative a swaps which sign gives the larger root, hence max and min. The larger must come
    // first, as the loop below takes the first that fits.
    candidates[count++] = std::max((b + root) / a, (b - root) / a);
    candidates[count++] = std::min((b + root) / a, (b - root) / a);
  }
  // The largest parameter whose circle has a radius and lies where the shading is drawn.
  for (int i = 0; i < count; ++i) {
    double t = candidates[i];
    bool drawn = (t >= 0 || FPaint.ExtendStart) && (t <= 1 || FPaint.ExtendEnd);
    if (c[2] + t * dr >= 0 && drawn) {
      s = t;
      return true;
    }
  }
  return false;
}

void TkvShadingRaster::DrawRadial() {
  bool invertible = false;
  QTransform back = FToImage.inverted(&invertible);
  if (!invertible) return;
  for (int y = 0; y < FImage.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
    for (int x = 0; x < FImage.width(); ++x) {
      QPointF p = back.map(QPointF(x + 0.5, y + 0.5));
      double s = 0;
      if (RadialParameter(p.x(), p.y(), s)) {
        // RadialParameter has already applied the extend flags, so a parameter outside 0 ... 1 is
        // an extended one and takes the end colour.
        line[x] = TableColor(s);
      } else if (FPaint.Background) {
        line[x] = *FPaint.Background;
      }
    }
  }
}

void TkvShadingRaster::DrawGrid() {
  bool invertible = false;
  QTransform back = FToImage.inverted(&invertible);
  const auto& d = FPaint.Coords;
  int width = FPaint.GridWidth, height = FPaint.GridHeight;
  // The size check keeps every index that sample computes inside Colors; a domain of no width or
  // height would divide by zero below.
  if (!invertible || width < 1 || height < 1 ||
      FPaint.Colors.size() != static_cast<size_t>(width) * static_cast<size_t>(height) ||
      d[1] == d[0] || d[3] == d[2]) {
    return;
  }
  auto sample = [&](int i, int j) { return FPaint.Colors[static_cast<size_t>(j * width + i)]; };
  for (int y = 0; y < FImage.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
    for (int x = 0; x < FImage.width(); ++x) {
      QPointF p = back.map(QPointF(x + 0.5, y + 0.5));
      double u = (p.x() - d[0]) / (d[1] - d[0]), v = (p.y() - d[2]) / (d[3] - d[2]);
      // Written as a negation so that NaN counts as outside.
      if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) {
        if (FPaint.Background) line[x] = *FPaint.Background;
        continue;
      }
      // Samples sit on the corners, so width samples span width − 1 cells: with width 5, u = 0.6
      // gives fx = 2.4, column 2 with weight 0.4 towards column 3. At u = 1 the neighbour is
      // clamped to the last column itself.
      double fx = u * (width - 1), fy = v * (height - 1);
      int i = std::min(static_cast<int>(fx), width - 1),
          j = std::min(static_cast<int>(fy), height - 1);
      int i1 = std::min(i + 1, width - 1), j1 = std::min(j + 1, height - 1);
      double wx = fx - i, wy = fy - j;
      auto mix = [&](auto channel) {
        double top = channel(sample(i, j)) * (1 - wx) + channel(sample(i1, j)) * wx;
        double bottom = channel(sample(i, j1)) * (1 - wx) + channel(sample(i1, j1)) * wx;
        return Channel(top * (1 - wy) + bottom * wy);
      };
      line[x] = qRgb(mix([](QRgb c) { return qRed(c); }), mix([](QRgb c) { return qGreen(c); }),
                     mix([](QRgb c) { return qBlue(c); }));
    }
  }
}

// Gouraud shading: each pixel whose centre lies in the triangle gets the colour its
// barycentric weights give.
void TkvShadingRaster::FillTriangle(const TCorner& a, const TCorner& b, const TCorner& c) {
  for (const TCorner* p : {&a, &b, &c}) {
    if (!std::isfinite(p->X) || !std::isfinite(p->Y)) return;
  }
  // Twice the signed area. Its sign tells the winding, and swapping two corners, colours included,
  // makes all three edge functions positive inside either way.
  double area = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
  if (area == 0) return;
  const TCorner& second = area > 0 ? b : c;
  const TCorner& third = area > 0 ? c : b;
  area = std::fabs(area);
  int x0, x1, y0, y1;
  if (!PixelSpan(std::min({a.X, b.X, c.X}), std::max({a.X, b.X, c.X}), FImage.width(), x0, x1) ||
      !PixelSpan(std::min({a.Y, b.Y, c.Y}), std::max({a.Y, b.Y, c.Y}), FImage.height(), y0, y1)) {
    return;
  }
  // The whole bounding box is charged, painted or not, since each of its pixels is tested. The
  // charge comes before drawing, so a triangle that overspends is left out entirely.
  FPixelBudget -= static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1);
  if (OverBudget()) return;
  // The weight of a corner is the edge function of the opposite edge; each grows by a
  // fixed step from one pixel to the next.
  auto edge = [](const TCorner& p, const TCorner& q, double x, double y) {
    return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X);
  };
  double stepA = -(third.Y - second.Y), stepB = -(a.Y - third.Y), stepC = -(second.Y - a.Y);
  for (int y = y0; y <= y1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
    double cy = y + 0.5, cx = x0 + 0.5;
    double wa = edge(second, third, cx, cy), wb = edge(third, a, cx, cy),
           wc = edge(a, second, cx, cy);
    for (int x = x0; x <= x1; ++x, wa += stepA, wb += stepB, wc += stepC) {
      // Zero counts as inside, so a centre exactly on an edge shared by two triangles is not
      // missed; the later triangle wins.
      if (wa < 0 || wb < 0 || wc < 0) continue;
      TColor color;
      // The three weights sum to area. For corners (0, 0), (4, 0), (0, 4), area is 16 and the
      // centre (0.5, 0.5) has weights 12, 2 and 2, so the first corner gives 0.75 of the colour.
      for (size_t k = 0; k < 3; ++k) {
        color.C[k] = static_cast<float>(
            (wa * a.Color.C[k] + wb * second.Color.C[k] + wc * third.Color.C[k]) / area);
      }
      line[x] = CornerColor(color);
    }
  }
}

void TkvShadingRaster::DrawTriangles() {
  const auto& vertices = FPaint.Triangles;
  // One or two vertices left over at the end are ignored.
  for (size_t i = 0; i + 2 < vertices.size() && !OverBudget(); i += 3) {
    TCorner corners[3];
    for (size_t k = 0; k < 3; ++k) {
      const TkvShadingPaint::TVertex& v = vertices[i + k];
      QPointF p = FToImage.map(QPointF(v.X, v.Y));
      corners[k] = {p.x(), p.y(), v.Color};
    }
    FillTriangle(corners[0], corners[1], corners[2]);
  }
}

// Each patch is cut into a grid of small quadrilaterals, as fine as its size in pixels
// asks and as the budget allows, and each quadrilateral is drawn as two triangles.
void TkvShadingRaster::DrawPatches() {
  const auto& patches = FPaint.Patches;
  QRectF bounds(0, 0, FImage.width(), FImage.height());
  // A first pass sets how finely each patch is cut and counts the triangles that takes; 0 steps
  // marks a patch to skip.
  std::vector<int> steps(patches.size(), 0);
  double wanted = 0;
  for (size_t n = 0; n < patches.size(); ++n) {
    QRectF box;
    // The tiny size matters: uniting with a QRectF ignores null rectangles, so a bare point would
    // not count.
    for (const QPointF& p : patches[n].P) box |= QRectF(FToImage.map(p), QSizeF(1e-9, 1e-9));
    if (!std::isfinite(box.width()) || !std::isfinite(box.height()) || !box.intersects(bounds)) {
      continue;
    }
    double size = std::min(std::max(box.width(), box.height()), 1e6);
    // Cells of about three pixels: a patch 90 pixels across gets 30 steps, which is 1800
    // triangles.
    steps[n] = std::clamp(static_cast<int>(std::ceil(size / 3)), 1, 64);
    wanted += 2.0 * steps[n] * steps[n];
  }
  // Triangles grow with the square of the steps, hence the root: at four times the budget, 30
  // steps become 15.
  double shrink = wanted > kPatchTriangleBudget ? std::sqrt(kPatchTriangleBudget / wanted) : 1.0;
  std::vector<TCorner> grid;
  for (size_t n = 0; n < patches.size() && !OverBudget(); ++n) {
    if (steps[n] == 0) continue;
    int count = std::max(1, static_cast<int>(steps[n] * shrink));
    const TkvShadingPaint::TPatch& patch = patches[n];
    grid.assign(static_cast<size_t>((count + 1) * (count + 1)), TCorner{});
    for (int iu = 0; iu <= count; ++iu) {
      double u = static_cast<double>(iu) / count;
      std::array<double, 4> bu = Bernstein(u);
      for (int iv = 0; iv <= count; ++iv) {
        double v = static_cast<double>(iv) / count;
        std::array<double, 4> bv = Bernstein(v);
        double x = 0, y = 0;
        for (size_t i = 0; i < 4; ++i) {
          for (size_t j = 0; j < 4; ++j) {
            x += patch.P[4 * i + j].x() * bu[i] * bv[j];
            y += patch.P[4 * i + j].y() * bu[i] * bv[j];
          }
        }
        QPointF p = FToImage.map(QPointF(x, y));
        // u runs with i and v with j, matching the corner order p00, p03, p33, p30: u = 0, v = 1
        // gives Colors[1].
        TColor color = Mix(Mix(patch.Colors[0], patch.Colors[1], v),
                           Mix(patch.Colors[3], patch.Colors[2], v), u);
        grid[static_cast<size_t>(iu * (count + 1) + iv)] = {p.x(), p.y(), color};
      }
    }
    auto at = [&](int iu, int iv) -> const TCorner& {
      return grid[static_cast<size_t>(iu * (count + 1) + iv)];
    };
    for (int iu = 0; iu < count; ++iu) {
      for (int iv = 0; iv < count; ++iv) {
        // Both triangles share a diagonal, and neighbouring cells share grid points. Where a patch
        // folds over itself, the cell with the larger u, then the larger v, is painted last and
        // shows.
        FillTriangle(at(iu, iv), at(iu + 1, iv), at(iu, iv + 1));
        FillTriangle(at(iu + 1, iv), at(iu + 1, iv + 1), at(iu, iv + 1));
      }
    }
  }
}
