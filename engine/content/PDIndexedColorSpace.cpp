#include "content/PDIndexedColorSpace.h"

#include <algorithm>
#include <string>

#include "base/PDFProcessor.h"
#include "objects/HexDigits.h"
#include "objects/PDArray.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"

TkvPDIndexedColorSpace::TkvPDIndexedColorSpace(const TkvPDArray& array, int depth)
    : TkvPDMappedColorSpace(&array, TUnmapped::umBlack) {
  if (array.Count() != 4) return;
  FBase = ParseNested(array.Get(1), depth + 1);
  const TkvPDBaseObject* hival = array.Get(2);
  if (!hival || !hival->IsInteger()) return;
  int value = static_cast<const TkvPDInteger*>(hival)->Value();
  if (value < 0 || value > kMaxHiVal) return;
  FHiVal = value;
  if (FBase) {
    size_t size = static_cast<size_t>(FHiVal + 1) * static_cast<size_t>(FBase->GetComponentCount());
    LoadTable(array.Get(3), size);
  }
}

TkvPDIndexedColorSpace::TkvPDIndexedColorSpace(const TkvPDIndexedColorSpace& other)
    : TkvPDMappedColorSpace(other),
      FHiVal(other.FHiVal),
      FHasTable(other.FHasTable),
      FTable(other.FTable) {}

// A stream gives what its data holds, the rest of the table staying 0; a string must hold
// the whole table (a hex string as pairs of digits).
void TkvPDIndexedColorSpace::LoadTable(TkvPDBaseObject* lookup, size_t size) {
  if (!lookup) return;
  if (lookup->IsStream()) {
    FTable.assign(size, 0);
    try {
      std::string data = static_cast<TkvPDStream*>(lookup)->ReadAll(size);
      std::copy(data.begin(), data.end(), FTable.begin());
    } catch (const EPDFProcessor&) {
      // The table keeps what was read before the data failed.
    }
    FHasTable = true;
    return;
  }
  if (!lookup->IsString()) return;
  const auto& string = static_cast<const TkvPDString&>(*lookup);
  const std::string& raw = string.RawValue();
  if (!string.IsHex()) {
    if (raw.size() < size) return;
    FTable.assign(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(size));
  } else {
    if (raw.size() / 2 < size) return;
    FTable.resize(size);
    for (size_t i = 0; i < size; ++i) {
      int high = HexDigitValue(raw[2 * i]), low = HexDigitValue(raw[2 * i + 1]);
      FTable[i] = high < 0 || low < 0 ? 0 : static_cast<uint8_t>(high * 16 + low);
    }
  }
  FHasTable = true;
}

void TkvPDIndexedColorSpace::GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const {
  low[0] = 0.0;
  span[0] = maxValue;
}

bool TkvPDIndexedColorSpace::ToBase(const TColor& color, TColor& base) const {
  if (!FHasTable) return false;
  int64_t index = std::clamp<int64_t>(Round(FromFixed(color[0])), 0, FHiVal);
  TDecode low{}, span{};
  FBase->GetDefaultDecode(low, span, FHiVal);
  size_t n = static_cast<size_t>(FBase->GetComponentCount());
  base = {};
  for (size_t k = 0; k < n; ++k) {
    base[k] = ToFixed(low[k] + FTable[static_cast<size_t>(index) * n + k] / 255.0 * span[k]);
  }
  return true;
}

std::unique_ptr<TkvPDColorSpace> TkvPDIndexedColorSpace::Copy() const {
  return std::make_unique<TkvPDIndexedColorSpace>(*this);
}
