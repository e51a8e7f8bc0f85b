// The raster device painting with patterns and shadings, and through blend modes, soft
// masks and transparency groups.
#include <QPainterPathStroker>

#include <algorithm>

#include "content/PDContentStream.h"
#include "content/PDForm.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDShading.h"
#include "content/PDShadingPattern.h"
#include "content/PDSoftMask.h"
#include "content/PDState.h"
#include "content/PDTilingPattern.h"
#include "content/PDTransparencyGroup.h"
#include "devices/PDImageDev.h"
#include "devices/ShadingPaintBuilder.h"
#include "platform/LayerBlend.h"
#include "platform/PageRecording.h"

// ---- shadings and patterns ----

bool TkvPDImageDevice::UsesPattern(const TkvPDColorSpace* space) const {
  return space && space->GetFamily() == TkvPDColorSpaceFamily::cfPattern;
}

// The background flag is part of the key because Build takes it too, so one shading can hold two
// entries. A paint already handed out outlives the clearing of the map, since the caller shares
// its ownership.
std::shared_ptr<const TkvShadingPaint> TkvPDImageDevice::PaintOf(const TkvPDShading& shading,
                                                                 bool background) {
  const std::pair<const TkvPDShading*, bool> key{&shading, background};
  if (auto kept = FShadingPaints.find(key); kept != FShadingPaints.end()) return kept->second;
  // A page of many shadings, each drawn once, would otherwise keep every table until its end.
  if (FShadingPaints.size() >= kKeptShadingPaints) FShadingPaints.clear();
  return FShadingPaints[key] = TkvShadingPaintBuilder::Build(shading, background);
}

void TkvPDImageDevice::FillWithShading(const QPainterPath& outline, const QTransform& toPixels,
                                       const TkvPDShading& shading,
                                       const QTransform& shadingToPixels, bool inPattern,
                                       double alpha) {
  std::shared_ptr<const TkvShadingPaint> paint = PaintOf(shading, inPattern);
  // QTransform products apply the left factor first: from paint space to the shading's space, then
  // to pixels.
  QTransform paintToPixels = TkvShadingPaintBuilder::PaintToShading(shading) * shadingToPixels;
  double opacity = std::clamp(alpha, 0.0, 1.0);
  if (const auto& box = shading.BBox()) {
    // The box is given in the shading's own space, so it is clipped through shadingToPixels and
    // turns or skews with it. Save and Restore keep this clip from cutting whatever is drawn next.
    FCanvas->Save();
    QPainterPath rect;
    rect.addRect(QRectF(QPointF((*box)[0], (*box)[1]), QPointF((*box)[2], (*box)[3])));
    FCanvas->ClipPath(rect, shadingToPixels, Qt::IntersectClip);
    FCanvas->FillShading(outline, toPixels, paint, paintToPixels, opacity);
    FCanvas->Restore();
    return;
  }
  FCanvas->FillShading(outline, toPixels, paint, paintToPixels, opacity);
}

void TkvPDImageDevice::FillWithPattern(const QPainterPath& outline, const QTransform& toPixels,
                                       const TkvPDState& state, bool fill) {
  const TkvPDPatternPaint& paint = fill ? state.FillPaint : state.StrokePaint;
  double alpha = std::clamp(fill ? state.FillAlpha : state.StrokeAlpha, 0.0, 1.0);
  if (!paint || outline.isEmpty()) return;
  QTransform patternToPixels = DeviceToPixels(paint.PatternToDevice);
  if (paint.Pattern->Type() == TkvPDPatternType::ptShading) {
    const auto& pattern = static_cast<const TkvPDShadingPattern&>(*paint.Pattern);
    FillWithShading(outline, toPixels, pattern.Shading(), patternToPixels, true, alpha);
    return;
  }
  // Whatever is not ptShading is taken for a tiling pattern, so a further pattern type needs its
  // own branch before this cast.
  const auto& pattern = static_cast<const TkvPDTilingPattern&>(*paint.Pattern);
  std::shared_ptr<const TkvTilePaint> tile = TileOf(pattern, state);
  // TileOf gives null while the same pattern's cell is still being recorded, so a cell that paints
  // with its own pattern skips that fill instead of recursing without end.
  if (!tile) return;
  // A coloured cell brings its own colours and gets an invalid QColor; an uncoloured one is
  // painted in the current colour.
  QColor stencil = pattern.IsColoured() ? QColor() : StencilColor(state, fill);
  FCanvas->FillTiling(outline, toPixels, tile, patternToPixels, stencil, alpha);
}

QColor TkvPDImageDevice::StencilColor(const TkvPDState& state, bool fill) const {
  const TkvPDColorSpace* space = fill ? state.FillColorSpace() : state.StrokeColorSpace();
  // The cast holds only while the current colour space is a Pattern space, which the caller must
  // ensure.
  const auto* patternSpace = static_cast<const TkvPDPatternColorSpace*>(space);
  TkvPDState::TRGB rgb{};
  if (const TkvPDColorSpace* base = patternSpace->Base()) {
    base->GetRGB(fill ? state.FillColor : state.StrokeColor, rgb);
  }
  // Opaque, because FillWithPattern passes the alpha to FillTiling separately; putting it here as
  // well would apply it twice.
  return ColorOf(rgb, 1.0);
}

// Runs draw with canvas as the device's target, starting from a fresh save depth and text clip.
// The previous values sit in locals, so recordings can nest, as when a pattern's cell uses another
// pattern.
void TkvPDImageDevice::RecordInto(TkvPageCanvas& canvas, double pageHeight,
                                  const std::function<void()>& draw) {
  TkvPageCanvas* canvasBefore = FCanvas;
  double heightBefore = FPageHeight;
  int depthBefore = FSaveDepth, floorBefore = FSaveFloor;
  TkvGlyphSource* glyphsBefore = FGlyphSource;
  QPainterPath textClipBefore = FTextClip;
  bool textClipPendingBefore = FTextClipPending;
  FCanvas = &canvas;
  FPageHeight = pageHeight;
  FSaveDepth = FSaveFloor = 0;
  FTextClip = QPainterPath();
  FTextClipPending = false;
  draw();
  // Saves that draw left open are closed while FCanvas is still the recording; after the next line
  // they would be popped from the outer canvas.
  PopToDepth(0);
  FCanvas = canvasBefore;
  FPageHeight = heightBefore;
  FSaveDepth = depthBefore;
  FSaveFloor = floorBefore;
  FGlyphSource = glyphsBefore;
  FTextClip = textClipBefore;
  FTextClipPending = textClipPendingBefore;
}

std::shared_ptr<const TkvTilePaint> TkvPDImageDevice::TileOf(const TkvPDTilingPattern& pattern,
                                                             const TkvPDState& user) {
  // The null entry goes in before the cell is recorded, and so marks a recording in progress.
  auto [slot, added] = FTiles.try_emplace(&pattern);
  if (!added) return slot->second;
  // The cell is recorded in pattern space: its pixels are pattern units, y as in pattern
  // space, which a CTM that turns y over gives with a page of no height.
  auto cell = std::make_shared<TkvPageRecording>();
  // A new state rather than a clone of the user's: the recording is kept per pattern and reused by
  // later fills, whose colour and alpha come in only at FillTiling.
  TkvPDState cellState(0, 72, 72, nullptr);
  // For example, y = 20 becomes -20 here, and measured down from a page height of 0 it is 20
  // again.
  cellState.CTM = TkvPDMatrix(1, 0, 0, -1, 0, 0);
  cellState.RunContext = user.RunContext;
  RecordInto(*cell, 0, [&] {
    TkvPDContentStream stream(&pattern.Stream(), pattern.Document());
    stream.RunNested(*this, cellState, pattern.Resources());
  });
  const auto& box = pattern.BBox();
  auto tile = std::make_shared<TkvTilePaint>();
  tile->Cell = std::move(cell);
  tile->BBox = QRectF(QPointF(box[0], box[1]), QPointF(box[2], box[3]));
  tile->XStep = pattern.XStep();
  tile->YStep = pattern.YStep();
  // The entry is looked up again because recording the cell may have added other patterns to the
  // map since slot was obtained.
  FTiles[&pattern] = tile;
  return tile;
}

void TkvPDImageDevice::DrawShading(const TkvPDState& state, const TkvPDShading& shading) {
  // The empty outline and null bounds name no area of their own. FillWithPattern, by contrast,
  // returns early on an empty outline.
  Paint(state, QRectF(), [&] {
    FillWithShading(QPainterPath(), QTransform(), shading, UserToPixels(state), false,
                    state.FillAlpha);
  });
}

// ---- transparency ----

void TkvPDImageDevice::Paint(const TkvPDState& state, const QRectF& bounds,
                             const std::function<void()>& draw) {
  if (state.BlendMode == TkvPDBlendMode::bmNormal && !state.SoftMask) {
    draw();
    return;
  }
  // Worked out before the layer opens: a mask not yet kept is recorded here, with FCanvas swapped
  // and put back.
  TkvLayerBlend blend = BlendOf(state);
  FCanvas->BeginLayer(bounds, false);
  draw();
  FCanvas->EndLayer(blend);
}

TkvLayerBlend TkvPDImageDevice::BlendOf(const TkvPDState& state) {
  // The two lists of modes run in the same order.
  static_assert(static_cast<int>(TkvPDBlendMode::bmLuminosity) ==
                static_cast<int>(TkvBlendMode::Luminosity));
  TkvLayerBlend blend;
  // The number is carried over unchanged, so a mode added to one list must take the same place in
  // the other.
  blend.Mode = static_cast<TkvBlendMode>(state.BlendMode);
  if (state.SoftMask) blend.Mask = MaskOf(state.SoftMask, state);
  return blend;
}

// The mask's group is drawn where the CTM of the moment the mask was set puts it, with
// nothing of the graphics state's transparency.
std::shared_ptr<const TkvSoftMaskPaint> TkvPDImageDevice::MaskOf(
    const std::shared_ptr<const TkvPDSoftMask>& mask, const TkvPDState& user) {
  auto [slot, added] = FMasks.try_emplace(mask.get());
  if (!added) return slot->second.second;
  // Holding the mask keeps its address, which is the key, from being reused by another mask while
  // the entry exists. Until the paint is stored, a group that meets its own mask gets null from
  // the lookup above.
  slot->second.first = mask;
  auto paint = std::make_shared<TkvSoftMaskPaint>();
  auto content = std::make_shared<TkvPageRecording>();
  std::unique_ptr<TkvPDState> groupState = user.Clone();
  groupState->CTM = mask->Placement();
  // The clone carries the user's alpha, blend mode and this very mask; left in place, they would
  // act on the mask's content too.
  groupState->FillAlpha = groupState->StrokeAlpha = 1;
  groupState->BlendMode = TkvPDBlendMode::bmNormal;
  groupState->SoftMask = nullptr;
  groupState->ClearPath();
  // The page's own height is kept, unlike the 0 of a tile, so the mask's content lands in the same
  // pixels as the page it covers.
  RecordInto(*content, FPageHeight, [&] { DrawForm(*groupState, mask->Group()); });
  // The form's matrix is added on a second clone, for measuring the bounds; DrawForm was given the
  // state without it.
  std::unique_ptr<TkvPDState> placed = groupState->Clone();
  if (const TkvPDMatrix* matrix = mask->Group().GetMatrix()) placed->ConcatMatrix(*matrix);
  paint->Bounds = FormBounds(*placed, mask->Group());
  paint->Content = std::move(content);
  paint->Luminosity = mask->IsLuminosity();
  paint->Backdrop = ColorOf(mask->Backdrop(), 1.0).rgba();
  paint->Transfer = mask->Transfer();
  FMasks[mask.get()].second = paint;
  return paint;
}
