/*
 * Turns raw image samples into colour by working out the result for each possible sample value
 * beforehand. The constructor settles the Decode ranges and hands over to one builder, which calls
 * PrepareTables to set FTarget, FTargetComponents and a zeroed FTables, then fills the tables
 * through Entry. After that the tables stay as they are, so Lookup is plain indexing, and GetRGB
 * and GetGray pass its result to FTarget for the last step. When a Decode array does not fit, the
 * builders stop after PrepareTables, so Lookup still has tables to read.
 */
#include "content/PDImageColorMap.h"

#include <algorithm>

#include "content/PDFunction.h"
#include "content/PDIndexedColorSpace.h"
#include "content/PDSeparationColorSpace.h"
#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDReal.h"

namespace {

bool NumberOf(const TkvPDBaseObject* object, double& value) {
  if (object && object->IsInteger()) {
    value = static_cast<const TkvPDInteger*>(object)->Value();
    return true;
  }
  if (object && object->IsReal()) {
    value = static_cast<double>(static_cast<const TkvPDReal*>(object)->Value());
    return true;
  }
  return false;
}

// v + 0.5 truncated and limited to 0 ... high; NaN gives 0.
int IndexOf(double v, int high) {
  // The range tests come before the cast, because converting a double outside the range of int is
  // undefined. With high 15, 2.5 becomes 3, -0.7 gives 0 and 40 gives 15.
  v += 0.5;
  if (!(v >= 0)) return 0;
  if (v >= high) return high;
  return static_cast<int>(v);
}

}  // namespace

TkvPDImageColorMap::TkvPDImageColorMap(int bits, const TkvPDColorSpace* space,
                                       const TkvPDArray* decode)
    : FMaxValue((1 << std::clamp(bits, 1, 8)) - 1) {
  TkvPDColorSpaceFamily family = space ? space->GetFamily() : TkvPDColorSpaceFamily::cfDeviceGray;
  bool selectsWhole = space && (family == TkvPDColorSpaceFamily::cfIndexed ||
                                family == TkvPDColorSpaceFamily::cfSeparation);
  // Indexed and Separation take one sample per pixel however many components their target has, so
  // this count can differ from FTargetComponents.
  FComponents = space && !selectsWhole ? space->GetComponentCount() : 1;

  TkvPDColorSpace::TDecode low{}, span{};
  if (decode) {
    FDefaultDecode = false;
    // A failed read can leave low and span partly filled; FValid keeps the builders from using
    // them.
    FValid = ReadDecode(*decode, FComponents, low, span);
  } else if (space) {
    space->GetDefaultDecode(low, span, FMaxValue);
  } else {
    span[0] = 1.0;
  }

  if (space && family == TkvPDColorSpaceFamily::cfIndexed) {
    BuildIndexed(*space, low[0], span[0]);
  } else if (space && family == TkvPDColorSpaceFamily::cfSeparation) {
    BuildSeparation(*space, low[0], span[0]);
  } else {
    // A space with no components still gets one table, so FTables is never empty.
    PrepareTables(space, std::max(FComponents, 1));
    if (FValid) BuildDirect(low, span);
  }
}

// Zeroed tables of components values for each sample value, mapping into target; a null
// target leaves the image black.
void TkvPDImageColorMap::PrepareTables(const TkvPDColorSpace* target, int components) {
  FTarget = target;
  FTargetComponents = components;
  FTables.assign(static_cast<size_t>(components) * static_cast<size_t>(FMaxValue + 1), 0);
}

bool TkvPDImageColorMap::ReadDecode(const TkvPDArray& decode, int count,
                                    TkvPDColorSpace::TDecode& low, TkvPDColorSpace::TDecode& span) {
  if (count < 1 || decode.Count() != 2 * count) return false;
  for (int i = 0; i < count; ++i) {
    double a = 0, b = 0;
    if (!NumberOf(decode.Get(2 * i), a) || !NumberOf(decode.Get(2 * i + 1), b)) return false;
    // Keeping the start and a signed width lets a reversed pair work: 1 0 gives low 1 and span -1,
    // so 8-bit sample 0 maps to 1 and 255 maps to 0.
    low[i] = a;
    span[i] = b - a;
  }
  return true;
}

// The palette entry each sample selects, as the base space's components (scaled by the
// base's decode ranges for hival). Without a base or a palette the image is black.
void TkvPDImageColorMap::BuildIndexed(const TkvPDColorSpace& space, double low, double span) {
  const auto& indexed = static_cast<const TkvPDIndexedColorSpace&>(space);
  const TkvPDColorSpace* base = indexed.Base();
  const std::vector<uint8_t>& palette = indexed.Table();
  int n = base ? base->GetComponentCount() : 0;
  if (!base || !indexed.HasTable() || n < 1) {
    PrepareTables(nullptr, 1);
    return;
  }
  PrepareTables(base, n);
  if (!FValid) return;
  TkvPDColorSpace::TDecode baseLow{}, baseSpan{};
  base->GetDefaultDecode(baseLow, baseSpan, indexed.HiVal());
  for (int i = 0; i <= FMaxValue; ++i) {
    // With 4 bits, low 0 and span 15, sample 7 selects entry 7, or entry 3 if hival is 3.
    size_t index = static_cast<size_t>(IndexOf(i * span / FMaxValue + low, indexed.HiVal()));
    for (int k = 0; k < n; ++k) {
      // Entries lie one after another, n bytes each, so entry 2 of a three-component base starts
      // at byte 6. Bytes past the end of a short palette count as 0.
      size_t at = index * static_cast<size_t>(n) + static_cast<size_t>(k);
      double entry = at < palette.size() ? palette[at] : 0;
      Entry(k, i) = TkvPDColorSpace::ToFixed(entry / 255.0 * baseSpan[k] + baseLow[k]);
    }
  }
}

// The alternate space's components for each tint: the tint transform's outputs, or the
// space's own rule when it has no transform. Without an alternate the image is black.
void TkvPDImageColorMap::BuildSeparation(const TkvPDColorSpace& space, double low, double span) {
  const auto& separation = static_cast<const TkvPDSeparationColorSpace&>(space);
  const TkvPDColorSpace* alternate = separation.Alternate();
  int n = alternate ? alternate->GetComponentCount() : 0;
  if (!alternate || n < 1) {
    PrepareTables(nullptr, 1);
    return;
  }
  PrepareTables(alternate, n);
  if (!FValid) return;
  const TkvPDFunction* transform = separation.TintTransform();
  for (int i = 0; i <= FMaxValue; ++i) {
    double tint = i * span / FMaxValue + low;
    if (transform) {
      // Both arrays start at zero for each tint, so nothing carries over from the tint before.
      TkvPDFunction::TValues in{}, out{};
      in[0] = tint;
      transform->Evaluate(in, out);
      for (int k = 0; k < n; ++k) Entry(k, i) = TkvPDColorSpace::ToFixed(out[k]);
    } else {
      TColor color{}, components{};
      color[0] = TkvPDColorSpace::ToFixed(tint);
      separation.ToBase(color, components);
      for (int k = 0; k < n; ++k) Entry(k, i) = components[k];
    }
  }
}

void TkvPDImageColorMap::BuildDirect(const TkvPDColorSpace::TDecode& low,
                                     const TkvPDColorSpace::TDecode& span) {
  for (int c = 0; c < FTargetComponents; ++c) {
    for (int i = 0; i <= FMaxValue; ++i) {
      Entry(c, i) = TkvPDColorSpace::ToFixed(i * span[c] / FMaxValue + low[c]);
    }
  }
}

void TkvPDImageColorMap::Lookup(const uint8_t* samples, TColor& color) const {
  const size_t stride = static_cast<size_t>(FMaxValue + 1);
  if (FComponents == 1) {
    // The mask keeps the index inside one table even if the byte has higher bits set. Each stride
    // then moves to the same sample value in the next component's table.
    size_t at = samples[0] & FMaxValue;
    for (int k = 0; k < FTargetComponents; ++k, at += stride) color[k] = FTables[at];
  } else {
    for (int c = 0; c < FComponents; ++c) {
      // With 8 bits, sample 10 of component 2 is found at 2 × 256 + 10 = 522.
      color[c] = FTables[static_cast<size_t>(c) * stride + (samples[c] & FMaxValue)];
    }
  }
}

void TkvPDImageColorMap::GetRGB(const uint8_t* samples, TRGB& rgb) const {
  TColor color{};
  Lookup(samples, color);
  if (FTarget) {
    FTarget->GetRGB(color, rgb);
  } else {
    // A Decode range may run past 0 ... 1, so the table value is clamped here; GetGray hands it on
    // unclamped.
    int32_t gray = TkvPDColorSpace::ClampFixed(color[0]);
    rgb = {gray, gray, gray};
  }
}

void TkvPDImageColorMap::GetGray(const uint8_t* samples, int32_t& gray) const {
  TColor color{};
  Lookup(samples, color);
  if (FTarget) {
    FTarget->GetGray(color, gray);
  } else {
    gray = color[0];
  }
}

uint8_t TkvPDImageColorMap::ToByte(int32_t value) {
  // The product is widened to 64 bits, since a large value times 255 would overflow 32. 65536
  // gives 255, and 32768 gives 128.
  int64_t v = (static_cast<int64_t>(value) * 255 + 32768) >> 16;
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}
