#include "content/PDFunction.h"

#include <cmath>

#include "content/PDExponentialFunction.h"
#include "content/PDFunctionBudget.h"
#include "content/PDIdentityFunction.h"
#include "content/PDPostScriptFunction.h"
#include "content/PDSampledFunction.h"
#include "content/PDStitchingFunction.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"

namespace {

// Reads an array of number pairs into pairs; count receives the number of pairs.
bool ReadPairs(const TkvPDBaseObject* object, TkvPDFunction::TPairs& pairs, int& count) {
  if (!object->IsArray()) return false;
  const auto& array = static_cast<const TkvPDArray&>(*object);
  if (array.Count() / 2 > TkvPDFunction::kMaxValues) return false;
  double values[2 * TkvPDFunction::kMaxValues + 1];
  if (!TkvPDFunction::ReadNumbers(array, array.Count(), values)) return false;
  count = array.Count() / 2;
  for (int i = 0; i < count; ++i) pairs[i] = {values[2 * i], values[2 * i + 1]};
  return true;
}

std::unique_ptr<TkvPDFunction> BuildFromDictionary(const TkvPDDictionary& dict, TkvPDStream* stream,
                                                   TkvPDFunctionBudget& budget) {
  const TkvPDBaseObject* type = dict.Lookup("FunctionType");
  if (!type || !type->IsInteger()) return nullptr;
  std::unique_ptr<TkvPDFunction> function;
  switch (static_cast<const TkvPDInteger*>(type)->Value()) {
    case 0:
      function = std::make_unique<TkvPDSampledFunction>(dict, stream, budget);
      break;
    case 2:
      function = std::make_unique<TkvPDExponentialFunction>(dict);
      break;
    case 3:
      function = std::make_unique<TkvPDStitchingFunction>(dict, budget);
      break;
    case 4:
      function = std::make_unique<TkvPDPostScriptFunction>(dict, stream, budget);
      break;
    default:
      return nullptr;
  }
  if (!function->IsValid()) return nullptr;
  return function;
}

}  // namespace

bool TkvPDFunction::NumberValue(const TkvPDBaseObject* object, double& value) {
  if (!object) return false;
  if (object->IsInteger()) {
    value = static_cast<const TkvPDInteger*>(object)->Value();
    return true;
  }
  if (object->IsReal()) {
    value = static_cast<double>(static_cast<const TkvPDReal*>(object)->Value());
    return true;
  }
  return false;
}

bool TkvPDFunction::ReadNumbers(const TkvPDArray& array, int count, double* values) {
  for (int i = 0; i < count; ++i) {
    if (!NumberValue(array.Get(i), values[i])) return false;
  }
  return true;
}

bool TkvPDFunction::ReadDomainAndRange(const TkvPDDictionary& dict) {
  if (const TkvPDBaseObject* domain = dict.Lookup("Domain")) {
    if (!ReadPairs(domain, FDomain, FM)) return false;
  }
  const TkvPDBaseObject* range = dict.Lookup("Range");
  if (range && range->IsArray()) {
    FHasRange = true;
    if (!ReadPairs(range, FRange, FN)) return false;
  }
  return true;
}

double TkvPDFunction::Limit(double x, double low, double high) {
  if (std::isnan(x)) return low;
  if (x < low) x = low;
  if (x > high) x = high;
  return x;
}

std::unique_ptr<TkvPDFunction> CreateFunction(TkvPDBaseObject* object) {
  TkvPDFunctionBudget budget;
  return CreateFunction(object, budget);
}

std::unique_ptr<TkvPDFunction> CreateFunction(TkvPDBaseObject* object,
                                              TkvPDFunctionBudget& budget) {
  if (!object) return nullptr;
  if (object->IsNameEqual("Identity")) return std::make_unique<TkvPDIdentityFunction>();
  TkvPDStream* stream = nullptr;
  const TkvPDDictionary* dict = nullptr;
  if (object->IsStream()) {
    stream = static_cast<TkvPDStream*>(object);
    dict = stream->Dict();
  } else if (object->IsDictionary()) {
    dict = static_cast<const TkvPDDictionary*>(object);
  }
  if (!dict || !budget.Enter()) return nullptr;
  std::unique_ptr<TkvPDFunction> function = BuildFromDictionary(*dict, stream, budget);
  budget.Leave();
  return function;
}
