#include "content/PDExponentialFunction.h"

#include <cmath>

#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDExponentialFunction::TkvPDExponentialFunction(const TkvPDDictionary& dict)
    : FValid(Load(dict)) {}

bool TkvPDExponentialFunction::Load(const TkvPDDictionary& dict) {
  if (!ReadDomainAndRange(dict) || FM != 1) return false;
  if (!ReadEnds(dict, "C0", 0.0, FC0, true) || !ReadEnds(dict, "C1", 1.0, FC1, false)) {
    return false;
  }
  return NumberValue(dict.Lookup("N"), FExponent);
}

// An array sets the values (and, for C0, the number of outputs, which must agree with the
// range). Anything else stands for the one-output default: C0 = [0], C1 = [1]; with a range
// of more outputs every place takes the default.
bool TkvPDExponentialFunction::ReadEnds(const TkvPDDictionary& dict, const char* key,
                                        double fallback, TValues& values, bool setsCount) {
  const TkvPDBaseObject* object = dict.Lookup(key);
  if (object && object->IsArray()) {
    const auto& array = static_cast<const TkvPDArray&>(*object);
    if (setsCount && !FHasRange && array.Count() <= kMaxValues) FN = array.Count();
    if (array.Count() != FN) return false;
    return ReadNumbers(array, FN, values.data());
  }
  if (FN == 0 && !FHasRange) FN = 1;
  if (object && FN != 1) return false;
  for (int i = 0; i < FN; ++i) values[i] = fallback;
  return true;
}

void TkvPDExponentialFunction::Evaluate(const TValues& in, TValues& out) const {
  double x = ClampToDomain(0, in[0]);
  // An exponent of 1, by far the commonest, gives x itself; pow gives the same, but slowly, and
  // a shading's table evaluates its function a thousand times.
  double power = FExponent == 1.0 ? x : std::pow(x, FExponent);
  for (int i = 0; i < FN; ++i) {
    out[i] = FC0[i] + power * (FC1[i] - FC0[i]);
    if (FHasRange) out[i] = ClampToRange(i, out[i]);
  }
}

std::unique_ptr<TkvPDFunction> TkvPDExponentialFunction::Copy() const {
  return std::make_unique<TkvPDExponentialFunction>(*this);
}
