#include "content/PDSampledFunction.h"

#include <cmath>

#include "base/PDFProcessor.h"
#include "content/PDFunctionBudget.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"

namespace {

// Reads 2 × count numbers of an array under key into pairs; an absent or non-array value
// leaves the defaults already there.
bool ReadPairsOrKeep(const TkvPDDictionary& dict, const char* key, int count,
                     TkvPDFunction::TPairs& pairs) {
  const TkvPDBaseObject* object = dict.Lookup(key);
  if (!object || !object->IsArray()) return true;
  double values[2 * TkvPDFunction::kMaxValues];
  if (!TkvPDFunction::ReadNumbers(static_cast<const TkvPDArray&>(*object), 2 * count, values)) {
    return false;
  }
  for (int i = 0; i < count; ++i) pairs[i] = {values[2 * i], values[2 * i + 1]};
  return true;
}

}  // namespace

TkvPDSampledFunction::TkvPDSampledFunction(const TkvPDDictionary& dict, TkvPDStream* stream,
                                           TkvPDFunctionBudget& budget)
    : FValid(Load(dict, stream, budget)) {}

bool TkvPDSampledFunction::Load(const TkvPDDictionary& dict, TkvPDStream* stream,
                                TkvPDFunctionBudget& budget) {
  if (!ReadDomainAndRange(dict) || !FHasRange || FM > kMaxInputs) return false;
  if (!LoadSize(dict)) return false;
  const TkvPDBaseObject* bits = dict.Lookup("BitsPerSample");
  if (!bits || !bits->IsInteger()) return false;
  FBitsPerSample = static_cast<const TkvPDInteger*>(bits)->Value();
  if (FBitsPerSample < 1 || FBitsPerSample > 32) return false;
  if (!LoadEncodeAndDecode(dict)) return false;
  return LoadSamples(stream, budget);
}

// One positive integer per input; the strides follow from them. A grid whose table would
// pass kMaxSamples is refused before anything is allocated.
bool TkvPDSampledFunction::LoadSize(const TkvPDDictionary& dict) {
  const TkvPDBaseObject* object = dict.Lookup("Size");
  if (!object || !object->IsArray()) return false;
  const auto& array = static_cast<const TkvPDArray&>(*object);
  int64_t stride = FN;
  for (int i = 0; i < FM; ++i) {
    const TkvPDBaseObject* item = array.Get(i);
    if (!item || !item->IsInteger()) return false;
    FSize[i] = static_cast<const TkvPDInteger*>(item)->Value();
    if (FSize[i] < 1) return false;
    FStride[i] = stride;
    stride *= FSize[i];
    if (stride > kMaxSamples) return false;
  }
  return true;
}

bool TkvPDSampledFunction::LoadEncodeAndDecode(const TkvPDDictionary& dict) {
  for (int i = 0; i < FM; ++i) FEncode[i] = {0.0, FSize[i] - 1.0};
  FDecode = FRange;
  if (!ReadPairsOrKeep(dict, "Encode", FM, FEncode)) return false;
  if (!ReadPairsOrKeep(dict, "Decode", FN, FDecode)) return false;
  for (int i = 0; i < FM; ++i) {
    double width = FDomain[i][1] - FDomain[i][0];
    FInputScale[i] = width != 0.0 ? (FEncode[i][1] - FEncode[i][0]) / width : 0.0;
  }
  return true;
}

// The data must hold every sample of the grid: reading stops at the bytes the grid needs,
// and data that ends sooner makes the function invalid.
bool TkvPDSampledFunction::LoadSamples(TkvPDStream* stream, TkvPDFunctionBudget& budget) {
  if (!stream) return false;
  int64_t count = FN;
  int interpolated = 0;
  for (int i = 0; i < FM; ++i) {
    count *= FSize[i];
    if (FSize[i] > 1) ++interpolated;
  }
  if (count == 0) return false;
  int64_t bytes = (count * FBitsPerSample + 7) / 8;
  if (!budget.Take(bytes + count * static_cast<int64_t>(sizeof(double)))) return false;
  std::string data;
  try {
    data = stream->ReadAll(static_cast<size_t>(bytes));
  } catch (const EPDFProcessor&) {
    return false;
  }
  if (static_cast<int64_t>(data.size()) < bytes) return false;
  FSamples.resize(static_cast<size_t>(count));
  UnpackSamples(data);
  FWork.assign(size_t{1} << interpolated, 0.0);
  return true;
}

// Samples follow each other bit by bit, most significant bit first, without alignment.
void TkvPDSampledFunction::UnpackSamples(const std::string& data) {
  const int bits = FBitsPerSample;
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  const double divisor = static_cast<double>(mask);
  uint64_t buffer = 0;
  int buffered = 0;
  size_t next = 0;
  for (double& sample : FSamples) {
    while (buffered < bits) {
      buffer = (buffer << 8) | static_cast<uint8_t>(data[next++]);
      buffered += 8;
    }
    buffered -= bits;
    sample = static_cast<double>((buffer >> buffered) & mask) / divisor;
  }
}

void TkvPDSampledFunction::Evaluate(const TValues& in, TValues& out) const {
  // The grid cell around the input: its lowest corner, and per input that lies between
  // two grid points the step to the upper neighbour and the weight of that neighbour.
  int64_t lowest = 0;
  int64_t steps[kMaxInputs];
  double weights[kMaxInputs];
  int between = 0;
  for (int i = 0; i < FM; ++i) {
    double x = ClampToDomain(i, in[i]);
    double e = Limit(FEncode[i][0] + FInputScale[i] * (x - FDomain[i][0]), 0.0, FSize[i] - 1.0);
    int i0 = static_cast<int>(std::floor(e));
    lowest += i0 * FStride[i];
    double w = e - i0;
    // An input on a grid point (always the case on the last one) needs no neighbour.
    if (w > 0.0 && i0 + 1 < FSize[i]) {
      steps[between] = FStride[i];
      weights[between] = w;
      ++between;
    }
  }
  const size_t corners = size_t{1} << between;
  for (int k = 0; k < FN; ++k) {
    // Corner c takes the upper neighbour along every input whose bit is set in c.
    for (size_t c = 0; c < corners; ++c) {
      int64_t offset = lowest + k;
      for (int j = 0; j < between; ++j) {
        if (c & (size_t{1} << j)) offset += steps[j];
      }
      FWork[c] = FSamples[static_cast<size_t>(offset)];
    }
    // Interpolate along one input at a time; each pass halves the list.
    size_t count = corners;
    for (int j = 0; j < between; ++j) {
      count /= 2;
      for (size_t t = 0; t < count; ++t) {
        FWork[t] = FWork[2 * t] * (1.0 - weights[j]) + FWork[2 * t + 1] * weights[j];
      }
    }
    double v = FDecode[k][0] + (FDecode[k][1] - FDecode[k][0]) * FWork[0];
    out[k] = ClampToRange(k, v);
  }
}

std::unique_ptr<TkvPDFunction> TkvPDSampledFunction::Copy() const {
  return std::make_unique<TkvPDSampledFunction>(*this);
}
