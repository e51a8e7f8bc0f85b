#pragma once

#include <QPointF>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A smooth shading ready to be rasterised at any resolution: its geometry in its own
// space and its colours already in RGB. Colours that depend on one parameter t come as a
// table sampled evenly over t from 0 to 1.
struct TkvShadingPaint {
  enum class TKind : uint8_t { Grid, Axial, Radial, Triangles, Patches };

  // A corner of a triangle or patch: RGB in 0 ... 255, or t in C[0] when the paint is
  // parametric.
  struct TColor {
    std::array<float, 3> C{};
  };
  struct TVertex {
    float X = 0, Y = 0;
    TColor Color;
  };
  // A tensor-product patch: P[4 * i + j] is the control point p(i, j); the colours are
  // those of the corners p00, p03, p33 and p30.
  struct TPatch {
    std::array<QPointF, 16> P;
    std::array<TColor, 4> Colors;
  };

  TKind Kind = TKind::Axial;
  // Axial: x0 y0 x1 y1. Radial: x0 y0 r0 x1 y1 r1. Grid: the domain x0 x1 y0 y1.
  std::array<double, 6> Coords{};
  bool ExtendStart = false;
  bool ExtendEnd = false;
  // Axial, radial and parametric meshes: colours over t; Grid: GridWidth × GridHeight
  // colours, row by row from y0, sampled at the grid's corners.
  std::vector<QRgb> Colors;
  int GridWidth = 0, GridHeight = 0;
  bool Parametric = false;
  // Triangles, three vertices each.
  std::vector<TVertex> Triangles;
  std::vector<TPatch> Patches;
  // Painted where the shading leaves gaps inside the filled area.
  std::optional<QRgb> Background;
};
