#pragma once

#include <array>
#include <memory>

#include "content/PDPattern.h"

class TkvPDStream;

// PatternType 1: a cell drawn by its own content stream and repeated every XStep and
// YStep of pattern space. A coloured pattern paints its own colours; an uncoloured one is
// a stencil painted with the colour given when it is selected.
class TkvPDTilingPattern : public TkvPDPattern {
 public:
  // nullptr without a usable /BBox.
  static std::unique_ptr<TkvPDTilingPattern> Read(TkvPDStream& stream, TkvPDDocument* document,
                                                  TkvPDResource* owner);
  ~TkvPDTilingPattern() override;

  // /PaintType 1; 2 is uncoloured.
  bool IsColoured() const { return FColoured; }
  // (left, bottom, right, top) in pattern space.
  const std::array<double, 4>& BBox() const { return FBBox; }
  // The steps of the lattice; a zero or missing step is the box's size.
  double XStep() const { return FXStep; }
  double YStep() const { return FYStep; }
  TkvPDStream& Stream() const { return FStream; }
  TkvPDDocument* Document() const { return FDocument; }
  // The cell's own /Resources, else those the pattern was found in.
  TkvPDResource* Resources() const { return FResources; }

 private:
  TkvPDTilingPattern(TkvPDStream& stream, TkvPDDocument* document, TkvPDResource* owner);

  TkvPDStream& FStream;
  TkvPDDocument* FDocument;
  bool FColoured = true;
  std::array<double, 4> FBBox{};
  double FXStep = 0, FYStep = 0;
  std::unique_ptr<TkvPDResource> FOwnResources;
  TkvPDResource* FResources;
};
