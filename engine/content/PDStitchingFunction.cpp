#include "content/PDStitchingFunction.h"

#include "content/PDFunctionBudget.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"

TkvPDStitchingFunction::TkvPDStitchingFunction(const TkvPDDictionary& dict,
                                               TkvPDFunctionBudget& budget)
    : FValid(Load(dict, budget)) {}

TkvPDStitchingFunction::TkvPDStitchingFunction(const TkvPDStitchingFunction& other)
    : TkvPDFunction(other),
      FBounds(other.FBounds),
      FEncode(other.FEncode),
      FScale(other.FScale),
      FValid(other.FValid) {
  for (const auto& function : other.FFunctions) FFunctions.push_back(function->Copy());
}

bool TkvPDStitchingFunction::Load(const TkvPDDictionary& dict, TkvPDFunctionBudget& budget) {
  if (!ReadDomainAndRange(dict) || FM != 1) return false;
  if (!LoadFunctions(dict, budget) || !LoadBounds(dict) || !LoadEncode(dict)) return false;
  size_t k = FFunctions.size();
  FScale.assign(k, 0.0);
  for (size_t i = 0; i < k; ++i) {
    double width = FBounds[i + 1] - FBounds[i];
    if (width != 0.0) FScale[i] = (FEncode[2 * i + 1] - FEncode[2 * i]) / width;
  }
  return true;
}

bool TkvPDStitchingFunction::LoadFunctions(const TkvPDDictionary& dict,
                                           TkvPDFunctionBudget& budget) {
  const TkvPDBaseObject* object = dict.Lookup("Functions");
  if (!object || !object->IsArray()) return false;
  const auto& array = static_cast<const TkvPDArray&>(*object);
  // Without a sub-function there is no interval to choose.
  if (array.Count() == 0) return false;
  for (int i = 0; i < array.Count(); ++i) {
    std::unique_ptr<TkvPDFunction> function = CreateFunction(array.Get(i), budget);
    if (!function) return false;
    if (i > 0 && (function->InputCount() != 1 || function->OutputCount() != FN)) return false;
    if (i == 0) FN = function->OutputCount();
    FFunctions.push_back(std::move(function));
  }
  return true;
}

// k − 1 numbers between the ends of the domain. With more than one sub-function they are
// needed to choose the interval, so only a single sub-function may go without them.
bool TkvPDStitchingFunction::LoadBounds(const TkvPDDictionary& dict) {
  int inner = FunctionCount() - 1;
  FBounds.assign(static_cast<size_t>(inner) + 2, 0.0);
  FBounds.front() = FDomain[0][0];
  FBounds.back() = FDomain[0][1];
  const TkvPDBaseObject* object = dict.Lookup("Bounds");
  if (!object) return inner == 0;
  if (!object->IsArray()) return false;
  return ReadNumbers(static_cast<const TkvPDArray&>(*object), inner, FBounds.data() + 1);
}

bool TkvPDStitchingFunction::LoadEncode(const TkvPDDictionary& dict) {
  const TkvPDBaseObject* object = dict.Lookup("Encode");
  if (!object || !object->IsArray()) return false;
  FEncode.assign(2 * FFunctions.size(), 0.0);
  return ReadNumbers(static_cast<const TkvPDArray&>(*object), static_cast<int>(FEncode.size()),
                     FEncode.data());
}

int TkvPDStitchingFunction::IntervalOf(double x) const {
  int last = FunctionCount() - 1;
  for (int i = 0; i < last; ++i) {
    if (x < FBounds[static_cast<size_t>(i) + 1]) return i;
  }
  return last;
}

void TkvPDStitchingFunction::Evaluate(const TValues& in, TValues& out) const {
  double x = ClampToDomain(0, in[0]);
  size_t i = static_cast<size_t>(IntervalOf(x));
  TValues inner{};
  inner[0] = (x - FBounds[i]) * FScale[i] + FEncode[2 * i];
  FFunctions[i]->Evaluate(inner, out);
}

std::unique_ptr<TkvPDFunction> TkvPDStitchingFunction::Copy() const {
  return std::make_unique<TkvPDStitchingFunction>(*this);
}
