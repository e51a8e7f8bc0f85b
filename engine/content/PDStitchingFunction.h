#pragma once

#include <memory>
#include <vector>

#include "content/PDFunction.h"

class TkvPDDictionary;
class TkvPDFunctionBudget;

// Stitching (type 3): the domain of its one input is cut into k intervals by "Bounds";
// each interval maps, through its "Encode" pair, onto the input of one sub-function.
class TkvPDStitchingFunction : public TkvPDFunction {
 public:
  TkvPDStitchingFunction(const TkvPDDictionary& dict, TkvPDFunctionBudget& budget);
  TkvPDStitchingFunction(const TkvPDStitchingFunction& other);
  TkvPDStitchingFunction& operator=(const TkvPDStitchingFunction&) = delete;

  std::unique_ptr<TkvPDFunction> Copy() const override;
  TkvPDFunctionKind GetFunctionKind() const override { return TkvPDFunctionKind::fkStitching; }
  void Evaluate(const TValues& in, TValues& out) const override;
  bool IsValid() const override { return FValid; }

  int FunctionCount() const { return static_cast<int>(FFunctions.size()); }
  const TkvPDFunction& Function(int i) const { return *FFunctions[static_cast<size_t>(i)]; }
  // [domain min, Bounds..., domain max]: k + 1 values.
  const std::vector<double>& BoundsList() const { return FBounds; }
  const std::vector<double>& EncodeList() const { return FEncode; }

 private:
  bool Load(const TkvPDDictionary& dict, TkvPDFunctionBudget& budget);
  bool LoadFunctions(const TkvPDDictionary& dict, TkvPDFunctionBudget& budget);
  bool LoadBounds(const TkvPDDictionary& dict);
  bool LoadEncode(const TkvPDDictionary& dict);
  // The interval x (already within the domain) falls into.
  int IntervalOf(double x) const;

  std::vector<std::unique_ptr<TkvPDFunction>> FFunctions;
  std::vector<double> FBounds;
  std::vector<double> FEncode;
  std::vector<double> FScale;
  bool FValid = false;
};
