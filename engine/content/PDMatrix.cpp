#include "content/PDMatrix.h"

#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDReal.h"

TkvPDMatrix TkvPDMatrix::FromArray(const TkvPDArray* array) {
  if (!array || array->Count() < 6) return {};
  double v[6];
  for (int i = 0; i < 6; ++i) {
    const TkvPDBaseObject* item = array->Get(i);
    if (item && item->IsInteger()) {
      v[i] = static_cast<const TkvPDInteger*>(item)->Value();
    } else if (item && item->IsReal()) {
      v[i] = static_cast<double>(static_cast<const TkvPDReal*>(item)->Value());
    } else {
      return {};
    }
  }
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

void TkvPDMatrix::Set(double na, double nb, double nc, double nd, double ne, double nf) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  e = ne;
  f = nf;
}

TkvPDMatrix TkvPDMatrix::Multiply(const TkvPDMatrix& m) const {
  return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
          c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
}

TkvPDMatrix TkvPDMatrix::Inverse() const {
  double det = a * d - b * c;
  if (det == 0) return {};
  return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}
