#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/PDFunction.h"

class TkvPDDictionary;
class TkvPDFunctionBudget;
class TkvPDStream;

// Sampled (type 0): a table of samples over a grid of Size[0] × ... × Size[m−1] points,
// n values per point, interpolated multilinearly between the grid points around the input.
class TkvPDSampledFunction : public TkvPDFunction {
 public:
  static constexpr int kMaxInputs = 16;
  // No table holds more samples than this, whatever the data.
  static constexpr int64_t kMaxSamples = int64_t{1} << 20;

  // stream holds the samples; nullptr (a plain dictionary) has none, so the function is
  // invalid.
  TkvPDSampledFunction(const TkvPDDictionary& dict, TkvPDStream* stream,
                       TkvPDFunctionBudget& budget);

  std::unique_ptr<TkvPDFunction> Copy() const override;
  TkvPDFunctionKind GetFunctionKind() const override { return TkvPDFunctionKind::fkSampled; }
  void Evaluate(const TValues& in, TValues& out) const override;
  bool IsValid() const override { return FValid; }

  const std::array<int, kMaxInputs>& Size() const { return FSize; }
  int BitsPerSample() const { return FBitsPerSample; }
  // Every sample scaled to 0 ... 1, grid points in order with the first input varying
  // fastest, n values per point.
  const std::vector<double>& Samples() const { return FSamples; }

 private:
  bool Load(const TkvPDDictionary& dict, TkvPDStream* stream, TkvPDFunctionBudget& budget);
  bool LoadSize(const TkvPDDictionary& dict);
  bool LoadEncodeAndDecode(const TkvPDDictionary& dict);
  bool LoadSamples(TkvPDStream* stream, TkvPDFunctionBudget& budget);
  void UnpackSamples(const std::string& data);

  std::array<int, kMaxInputs> FSize{};
  int FBitsPerSample = 0;
  TPairs FEncode{};
  TPairs FDecode{};
  std::array<double, kMaxInputs> FInputScale{};
  // Distance in the table between neighbouring grid points along each input.
  std::array<int64_t, kMaxInputs> FStride{};
  std::vector<double> FSamples;
  // The corners of the grid cell being interpolated: 2^(inputs with more than one point).
  mutable std::vector<double> FWork;
  bool FValid = false;
};
