#include "document/PDPermissions.h"

void TkvPDPermissions::Unpack(uint8_t bits) {
  auto bit = [bits](int i) { return (bits >> i & 1) != 0; };
  AllowCopy = bit(0);
  AllowModify = bit(1);
  AllowPrint = bit(2);
  AllowAnnotation = bit(3);
  AllowFormFill = bit(4);
  AllowAccessibility = bit(5);
  AllowDocAssembly = bit(6);
  AllowHighResPrint = bit(7);
}

uint8_t TkvPDPermissions::Pack() const {
  bool flags[8] = {AllowCopy,     AllowModify,        AllowPrint,       AllowAnnotation,
                   AllowFormFill, AllowAccessibility, AllowDocAssembly, AllowHighResPrint};
  uint8_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint8_t>(flags[i]) << i;
  return bits;
}
