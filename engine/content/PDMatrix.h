#pragma once

#include "base/Object.h"

class TkvPDArray;

// An affine matrix [a b c d e f]: (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
class TkvPDMatrix : public TkvObject {
 public:
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  TkvPDMatrix() = default;
  TkvPDMatrix(double a, double b, double c, double d, double e, double f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}
  // From the first six numbers of array; the identity unless it holds at least six
  // elements that are all integers or reals.
  static TkvPDMatrix FromArray(const TkvPDArray* array);

  void Set(double a, double b, double c, double d, double e, double f);
  // this × other: first this, then other.
  TkvPDMatrix Multiply(const TkvPDMatrix& other) const;
  // The inverse; the identity for a singular matrix.
  TkvPDMatrix Inverse() const;
  void Transform(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y + e;
    outY = b * x + d * y + f;
  }
  bool operator==(const TkvPDMatrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
  }
};
