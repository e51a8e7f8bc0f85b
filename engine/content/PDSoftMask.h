#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Object.h"
#include "content/PDColorSpace.h"
#include "content/PDMatrix.h"

class TkvPDBaseDoc;
class TkvPDBaseObject;
class TkvPDDocument;
class TkvPDForm;
class TkvPDResource;

// A soft mask set by an ExtGState's /SMask: a transparency group whose luminosity (over
// the backdrop colour /BC) or whose alpha gives, through the transfer function /TR, how
// much of what is painted afterwards shows. The group is placed by the CTM in force when
// the mask was set.
class TkvPDSoftMask : public TkvObject {
 public:
  // The mask a /SMask dictionary describes; nullptr for /None and for one that is
  // malformed. owner is the resource object the ExtGState came from.
  static std::shared_ptr<const TkvPDSoftMask> Read(TkvPDBaseObject* smask, TkvPDDocument* document,
                                                   TkvPDBaseDoc* baseDoc, TkvPDResource* owner,
                                                   const TkvPDMatrix& ctm);
  ~TkvPDSoftMask() override;

  bool IsLuminosity() const { return FLuminosity; }
  TkvPDForm& Group() const { return *FGroup; }
  // The CTM when the mask was set.
  const TkvPDMatrix& Placement() const { return FPlacement; }
  // /BC in RGB (black by default).
  const TkvPDColorSpace::TRGB& Backdrop() const { return FBackdrop; }
  // /TR sampled at 256 inputs 0 ... 1 as bytes; empty for the identity.
  const std::vector<uint8_t>& Transfer() const { return FTransfer; }

 private:
  TkvPDSoftMask() = default;
  void ReadBackdrop(const TkvPDBaseObject* bc);
  void ReadTransfer(TkvPDBaseObject* tr);

  bool FLuminosity = false;
  std::unique_ptr<TkvPDForm> FGroup;
  TkvPDMatrix FPlacement;
  TkvPDColorSpace::TRGB FBackdrop{};
  std::vector<uint8_t> FTransfer;
};
