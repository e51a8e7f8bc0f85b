#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/Object.h"

class TkvPDArray;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDFunctionBudget;

// What a function object is; the numbers are the ones the function kinds report.
enum class TkvPDFunctionKind : uint8_t {
  fkIdentity = 0,
  fkSampled = 1,
  fkExponential = 2,
  fkStitching = 3,
  fkPostScript = 4,
};

// A PDF function: maps m inputs to n outputs (at most 32 of each). Functions serve as tint
// transforms of Separation and DeviceN colour spaces.
class TkvPDFunction : public TkvObject {
 public:
  static constexpr int kMaxValues = 32;
  // Inputs in the first m places, outputs in the first n places.
  using TValues = std::array<double, kMaxValues>;
  using TPairs = std::array<std::array<double, 2>, kMaxValues>;

  // A new function of the same class holding the same definition.
  virtual std::unique_ptr<TkvPDFunction> Copy() const = 0;
  virtual TkvPDFunctionKind GetFunctionKind() const = 0;
  // Fills the first n places of out. Functions are evaluated on one thread at a time: a
  // sampled function keeps its interpolation scratch space in the object.
  virtual void Evaluate(const TValues& in, TValues& out) const = 0;
  // True when the definition was read completely.
  virtual bool IsValid() const = 0;

  int InputCount() const { return FM; }
  int OutputCount() const { return FN; }
  bool HasRange() const { return FHasRange; }
  const TPairs& Domain() const { return FDomain; }
  const TPairs& Range() const { return FRange; }

  // The value of an integer or real object; false for anything else (or nullptr).
  static bool NumberValue(const TkvPDBaseObject* object, double& value);
  // Reads the first count items of array as numbers; false when one is missing or not a
  // number.
  static bool ReadNumbers(const TkvPDArray& array, int count, double* values);

 protected:
  // Reads "Domain" (must be an array of numbers when present; sets m) and "Range"
  // (optional; an array of numbers sets n and the has-range flag). False when either is
  // malformed or holds more than 32 pairs.
  bool ReadDomainAndRange(const TkvPDDictionary& dict);
  // x limited to the domain (or range) of place i; NaN becomes the low end.
  double ClampToDomain(int i, double x) const { return Limit(x, FDomain[i][0], FDomain[i][1]); }
  double ClampToRange(int i, double x) const { return Limit(x, FRange[i][0], FRange[i][1]); }
  // x limited to low ... high without assuming low <= high (high wins); NaN gives low.
  static double Limit(double x, double low, double high);

  int FM = 0;
  int FN = 0;
  bool FHasRange = false;
  TPairs FDomain{};
  TPairs FRange{};
};

// Builds the function an object defines: a stream (its dictionary, its data holding
// samples or a program), a dictionary, or the name "Identity". Returns nullptr for anything
// else and for every definition that is malformed, and never throws for bad input.
std::unique_ptr<TkvPDFunction> CreateFunction(TkvPDBaseObject* object);
// The same within the limits of budget, for functions nested inside functions.
std::unique_ptr<TkvPDFunction> CreateFunction(TkvPDBaseObject* object, TkvPDFunctionBudget& budget);
