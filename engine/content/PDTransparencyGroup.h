#pragma once

#include <memory>
#include <optional>

#include "content/PDColorSpace.h"

class TkvPDDictionary;

// The /Group of a form (or a page) that makes it a transparency group: whether it is
// composited alone (isolated), whether its objects knock one another out, and the colour
// space it blends in.
class TkvPDTransparencyGroup {
 public:
  // The group dict's /Group describes; nullopt when there is none or it is not one of
  // transparency.
  static std::optional<TkvPDTransparencyGroup> Of(const TkvPDDictionary* dict);

  bool Isolated() const { return FIsolated; }
  bool Knockout() const { return FKnockout; }
  // /CS, or nullptr.
  const TkvPDColorSpace* Space() const { return FSpace.get(); }

 private:
  bool FIsolated = false;
  bool FKnockout = false;
  std::shared_ptr<const TkvPDColorSpace> FSpace;
};
