#include "objects/PDRect.h"

#include <cmath>

#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDReal.h"

TkvPDRect::TkvPDRect(TkvPDArray* array) : FArray(array) {
  double* fields[4] = {&FLeft, &FBottom, &FRight, &FTop};
  int next = 0;
  for (int i = 0; i < array->Count() && next < 4; ++i) {
    TkvPDBaseObject* item = array->Get(i);
    if (item && item->IsInteger()) {
      *fields[next++] = static_cast<TkvPDInteger*>(item)->Value();
    } else if (item && item->IsReal()) {
      *fields[next++] = static_cast<double>(static_cast<TkvPDReal*>(item)->Value());
    }
  }
  FComplete = next == 4;
}

TkvPDRect::TkvPDRect(double left, double bottom, double right, double top) : FComplete(true) {
  SetLeft(left);
  SetBottom(bottom);
  SetRight(right);
  SetTop(top);
}

void TkvPDRect::Assign(const TkvPDRect& source) {
  SetLeft(source.FLeft);
  SetBottom(source.FBottom);
  SetRight(source.FRight);
  SetTop(source.FTop);
  FComplete = source.FComplete;
}

void TkvPDRect::Store(double& field, int index, double value) {
  field = value;
  FAssigned = true;
  if (!FArray) return;
  TkvPDBaseObject* item = FArray->GetNF(index);
  if (item && item->IsReal()) {
    static_cast<TkvPDReal*>(item)->SetValue(value);
  } else if (item && item->IsInteger()) {
    static_cast<TkvPDInteger*>(item)->SetValue(static_cast<int32_t>(std::nearbyint(value)));
  }
}
