#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/PDMappedColorSpace.h"

class TkvPDArray;

// Indexed ([/Indexed base hival lookup]): one component, an index into a table of
// hival + 1 colours of the base space, one byte per base component.
class TkvPDIndexedColorSpace : public TkvPDMappedColorSpace {
 public:
  static constexpr int kMaxHiVal = 255;

  // depth is how deep this space sits inside other spaces.
  TkvPDIndexedColorSpace(const TkvPDArray& array, int depth);
  TkvPDIndexedColorSpace(const TkvPDIndexedColorSpace& other);

  void GetDefaultColor(TColor& color) const override { color[0] = 0; }
  int GetComponentCount() const override { return 1; }
  TkvPDColorSpaceFamily GetFamily() const override { return TkvPDColorSpaceFamily::cfIndexed; }
  // Low 0, span maxValue: samples are indices as they stand.
  void GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const override;
  std::unique_ptr<TkvPDColorSpace> Copy() const override;

  // The base space, or nullptr.
  const TkvPDColorSpace* Base() const { return FBase.get(); }
  // The largest index, or -1 when the definition gives none in 0 ... 255.
  int HiVal() const { return FHiVal; }
  bool HasTable() const { return FHasTable; }
  // (HiVal + 1) × (base components) bytes when HasTable.
  const std::vector<uint8_t>& Table() const { return FTable; }
  // The base colour of the table entry that color selects; false without a table, whose
  // conversions give black.
  bool ToBase(const TColor& color, TColor& base) const override;

 private:
  void LoadTable(TkvPDBaseObject* lookup, size_t size);

  int FHiVal = -1;
  bool FHasTable = false;
  std::vector<uint8_t> FTable;
};
