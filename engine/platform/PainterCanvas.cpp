#include "platform/PainterCanvas.h"

#include <QGlyphRun>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

#include "platform/GlyphMaskCache.h"
#include "platform/GlyphRunFonts.h"
#include "platform/LayerBlend.h"
#include "platform/LayerCompositor.h"
#include "platform/PageImageMemory.h"
#include "platform/PageRecording.h"
#include "platform/ShadingPaint.h"
#include "platform/ShadingRaster.h"
#include "platform/TileRaster.h"

namespace {

// Glyphs larger than this many pixels are filled as paths rather than cached.
constexpr double kMaxCachedGlyph = 256;
// Pixels of one band of a shading or a pattern drawn at once.
constexpr int64_t kMaxBandPixels = int64_t{1} << 22;
// Qt draws lines up to a pixel wide one pixel thick along x or y, which leaves a slanted
// line lighter than the area it covers and unsmoothed at 45 degrees. Such lines are drawn
// this many pixels wide instead, at the opacity that keeps their ink, and are filled as
// any shape is.
constexpr double kThinLineWidth = 1.05;
// Drawing calls of tiling pattern cells drawn copy by copy for one fill; beyond this one
// period is rasterised and repeated by a brush.
constexpr double kMaxDirectCellCalls = 4096;

// Paths longer than this many elements are stroked a piece at a time: Qt's stroker holds
// the whole outline of what it strokes, some hundreds of bytes per element.
constexpr int kMaxStrokedElements = 1 << 14;

// Strokes path with pen; a long path in pieces of at most kMaxStrokedElements elements,
// each going on from where the last one ended (a join there becomes two caps, and dashes
// start again, which no one sees at that length).
void StrokeInPieces(QPainter& painter, const QPainterPath& path, const QPen& pen) {
  int count = path.elementCount();
  if (count <= kMaxStrokedElements) {
    painter.strokePath(path, pen);
    return;
  }
  QPainterPath piece;
  for (int i = 0; i < count;) {
    QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      piece.moveTo(e.x, e.y);
      ++i;
    } else if (e.isCurveTo() && i + 2 < count) {
      piece.cubicTo(e.x, e.y, path.elementAt(i + 1).x, path.elementAt(i + 1).y,
                    path.elementAt(i + 2).x, path.elementAt(i + 2).y);
      i += 3;
    } else {
      piece.lineTo(e.x, e.y);
      ++i;
    }
    if (piece.elementCount() >= kMaxStrokedElements) {
      painter.strokePath(piece, pen);
      QPointF last = piece.currentPosition();
      piece.clear();
      piece.moveTo(last);
    }
  }
  if (piece.elementCount() > 1) painter.strokePath(piece, pen);
}

// pen made width wide, its dashes keeping their lengths.
QPen WidenedPen(const QPen& pen, double width) {
  QPen wide = pen;
  double factor = pen.widthF() / width;  // Qt counts dashes in pen widths
  wide.setWidthF(width);
  if (pen.style() == Qt::CustomDashLine) {
    QList<qreal> pattern = pen.dashPattern();
    for (qreal& d : pattern) d *= factor;
    wide.setDashPattern(pattern);
    wide.setDashOffset(pen.dashOffset() * factor);
  }
  return wide;
}

// Paints the pixels of image where they are not transparent in colour, keeping coverage.
void Recolour(QImage& image, const QColor& colour) {
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), colour);
}
// 0.3 R + 0.59 G + 0.11 B of an opaque colour, in 0 ... 255.
int Luminosity(QRgb c) {
  return (77 * qRed(c) + 151 * qGreen(c) + 28 * qBlue(c) + 128) >> 8;
}

// Glyph units to pixels; larger scales are filled as paths (only an empty glyph gets there).
constexpr double kMaxGlyphScale = 1 << 16;
// Where glyphs may be placed on a device of unknown size: well inside what an int holds.
constexpr double kMaxDevicePosition = 1 << 30;

}  // namespace

TkvPainterCanvas::TkvPainterCanvas(QPainter& painter, const QTransform& pageToTarget,
                                   bool antiAlias, int nesting)
    : FPainter(&painter), FPageToTarget(pageToTarget), FAntiAlias(antiAlias), FNesting(nesting) {
  FPainter->setRenderHint(QPainter::Antialiasing, antiAlias);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

TkvPainterCanvas::~TkvPainterCanvas() {
  FlushGlyphRun();
  // Layers left open are dropped; only the device's own painter is the caller's.
  while (!FLayers.empty()) {
    FLayers.back()->Painter->end();
    FLayers.pop_back();
  }
}

void TkvPainterCanvas::ClipPath(const QPainterPath& path, const QTransform& transform,
                                Qt::ClipOperation operation) {
  FlushGlyphRun();
  FPainter->setTransform(transform * FPageToTarget);
  FPainter->setClipPath(path, operation);
}

void TkvPainterCanvas::FillPath(const QPainterPath& path, const QTransform& transform,
                                const QColor& color) {
  FlushGlyphRun();
  FPainter->setTransform(transform * FPageToTarget);
  FPainter->fillPath(path, color);
}

void TkvPainterCanvas::StrokePath(const QPainterPath& path, const QTransform& transform,
                                  const QPen& pen) {
  FlushGlyphRun();
  QTransform total = transform * FPageToTarget;
  FPainter->setTransform(total);
  double scale = std::sqrt(std::fabs(total.determinant()));
  double deviceWidth = pen.widthF() * scale;
  if (pen.isCosmetic() || !(deviceWidth > 0 && deviceWidth <= 1) || !FAntiAlias) {
    StrokeInPieces(*FPainter, path, pen);
    return;
  }
  FPainter->save();
  FPainter->setOpacity(FPainter->opacity() * deviceWidth / kThinLineWidth);
  StrokeInPieces(*FPainter, path, WidenedPen(pen, kThinLineWidth / scale));
  FPainter->restore();
}

void TkvPainterCanvas::DrawImage(const QImage& image, const QTransform& transform, double opacity) {
  FlushGlyphRun();
  QTransform total = transform * FPageToTarget;
  // Device pixels per image pixel along the image's rows and columns.
  double across = std::hypot(total.m11(), total.m12());
  double down = std::hypot(total.m21(), total.m22());
  FPainter->save();
  FPainter->setOpacity(opacity);
  if (across < 0.5 && down < 0.5 && image.width() > 1 && image.height() > 1) {
    // Shrunk a lot: averaged down first, so that no source pixel is skipped.
    int width = std::max(1, static_cast<int>(std::lround(image.width() * across)));
    int height = std::max(1, static_cast<int>(std::lround(image.height() * down)));
    const QImage& smaller = Shrunk(image, width, height);
    FPainter->setTransform(QTransform::fromScale(static_cast<double>(image.width()) / width,
                                                 static_cast<double>(image.height()) / height) *
                           total);
    FPainter->drawImage(QPointF(0, 0), smaller);
  } else {
    FPainter->setTransform(total);
    FPainter->drawImage(QPointF(0, 0), image);
  }
  FPainter->restore();
}

const QImage& TkvPainterCanvas::Shrunk(const QImage& image, int width, int height) {
  if (FShrunkSource != image.cacheKey() || FShrunk.width() != width || FShrunk.height() != height) {
    FShrunk = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FShrunkSource = image.cacheKey();
  }
  return FShrunk;
}

void TkvPainterCanvas::FillGlyph(uint64_t glyphId, const QPainterPath& outline,
                                 const QTransform& transform, const QColor& color) {
  FlushGlyphRun();
  QTransform total = transform * FPageToTarget;
  // In a knockout layer a glyph replaces only its own shape, which a mask blit cannot.
  bool knockout = !FLayers.empty() && FLayers.back()->Knockout;
  // Masks are pixels: a printer or a picture takes the outline, which stays sharp at any size.
  const QPaintEngine* engine = FPainter->paintEngine();
  bool pixels = engine && engine->type() == QPaintEngine::Raster;
  bool upright = pixels && total.m12() == 0 && total.m21() == 0 && total.m11() > 0 &&
                 total.m22() > 0 && total.m13() == 0 && total.m23() == 0 && !knockout;
  QRectF box = outline.controlPointRect();
  // The scale bound keeps the mask key in range for glyphs with an empty outline.
  bool small = box.width() * total.m11() < kMaxCachedGlyph &&
               box.height() * total.m22() < kMaxCachedGlyph && total.m11() < kMaxGlyphScale &&
               total.m22() < kMaxGlyphScale;
  if (!upright || !small || !std::isfinite(total.dx()) || !std::isfinite(total.dy())) {
    FillPath(outline, transform, color);
    return;
  }
  // A glyph that lands outside the device is not drawn: its position in pixels could be
  // beyond what an int holds.
  QPaintDevice* device = FPainter->device();
  QRectF target = device && device->width() > 0 && device->height() > 0
                      ? QRectF(0, 0, device->width(), device->height())
                      : QRectF(-kMaxDevicePosition, -kMaxDevicePosition, 2 * kMaxDevicePosition,
                               2 * kMaxDevicePosition);
  if (!total.mapRect(box).adjusted(-1, -1, 1, 1).intersects(target)) return;
  TkvGlyphMaskCache::TMask mask = TkvGlyphMaskCache::Instance().Mask(
      glyphId, outline, total.m11(), total.m22(), total.dx(), total.dy(), color.rgba(), FAntiAlias);
  FPainter->setTransform(QTransform());
  FPainter->drawImage(QPoint(static_cast<int>(std::floor(total.dx())) + mask.Left,
                             static_cast<int>(std::floor(total.dy())) + mask.Top),
                      mask.Coloured);
}

bool TkvPainterCanvas::UsesGlyphFonts() const {
  // Text goes as text only where the device takes text (the PDF that printers are given);
  // pixels, layers drawn as pixels included, take shapes.
  const QPaintEngine* engine = FPainter->paintEngine();
  return FGlyphRunFonts && engine && engine->type() == QPaintEngine::Pdf;
}

void TkvPainterCanvas::FillFontGlyph(uint64_t glyphId, const QPainterPath& outline,
                                     const QTransform& transform, const QColor& color,
                                     const TkvFontGlyph& glyph) {
  QRawFont font = UsesGlyphFonts() && glyph.Font
                      ? FGlyphRunFonts->Font(*glyph.Font, glyph.Index, glyph.PixelSize)
                      : QRawFont();
  if (!font.isValid()) {
    FillGlyph(glyphId, outline, transform, color);
    return;
  }
  // The outline was made at the font's size in glyph pixels, as a glyph run draws it. Glyphs
  // in a row that differ only in where they stand go as one run: one piece of text, rather
  // than a piece of text and a painter state each.
  const QTransform total = transform * FPageToTarget;
  if (FGlyphRun && !FGlyphRun->Takes(font, color, total)) FlushGlyphRun();
  if (!FGlyphRun) FGlyphRun = std::make_unique<TGlyphRun>(font, color, total);
  FGlyphRun->Add(glyph.Index, total);
  if (FGlyphRun->Indexes.size() >= kMaxRunGlyphs) FlushGlyphRun();
}

TkvPainterCanvas::TGlyphRun::TGlyphRun(const QRawFont& font, const QColor& color,
                                       const QTransform& origin)
    : Font(font),
      Color(color),
      Origin(origin),
      ToGlyphs(QTransform(origin.m11(), origin.m12(), origin.m21(), origin.m22(), 0, 0)
                   .inverted(&Invertible)) {}

bool TkvPainterCanvas::TGlyphRun::Takes(const QRawFont& font, const QColor& color,
                                        const QTransform& total) const {
  return Invertible && font == Font && color == Color && total.m11() == Origin.m11() &&
         total.m12() == Origin.m12() && total.m21() == Origin.m21() && total.m22() == Origin.m22();
}

void TkvPainterCanvas::TGlyphRun::Add(uint32_t index, const QTransform& total) {
  Indexes.append(index);
  Positions.append(ToGlyphs.map(QPointF(total.dx() - Origin.dx(), total.dy() - Origin.dy())));
}

void TkvPainterCanvas::FlushGlyphRun() {
  if (!FGlyphRun) return;
  QGlyphRun run;
  run.setRawFont(FGlyphRun->Font);
  run.setGlyphIndexes(FGlyphRun->Indexes);
  run.setPositions(FGlyphRun->Positions);
  FPainter->setTransform(FGlyphRun->Origin);
  FPainter->setPen(FGlyphRun->Color);
  FPainter->drawGlyphRun(QPointF(0, 0), run);
  FGlyphRun.reset();
}

QRect TkvPainterCanvas::DrawableArea(const QPainterPath& path, const QTransform& toDevice) const {
  const QPaintDevice* device = FPainter->device();
  QRect area(0, 0, device ? device->width() : 0, device ? device->height() : 0);
  if (FPainter->hasClipping()) {
    QTransform current = FPainter->transform();
    area &= current.mapRect(FPainter->clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  if (!path.isEmpty()) {
    area &= toDevice.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return area;
}

void TkvPainterCanvas::FillWithImage(const QPainterPath& devicePath, const QImage& image,
                                     const QTransform& imageToDevice, double opacity) {
  FPainter->save();
  FPainter->setOpacity(opacity * FPainter->opacity());
  if (devicePath.isEmpty()) {
    FPainter->setTransform(imageToDevice);
    FPainter->drawImage(QPointF(0, 0), image);
  } else {
    FPainter->setTransform(QTransform());
    QBrush brush(image);
    brush.setTransform(imageToDevice);
    FPainter->fillPath(devicePath, brush);
  }
  FPainter->restore();
}

void TkvPainterCanvas::FillInBands(const QPainterPath& devicePath, const QRect& area,
                                   const std::function<void(QImage&, QPoint)>& draw,
                                   const QColor& stencil, double opacity) {
  int rows = std::max(1, static_cast<int>(kMaxBandPixels / std::max(area.width(), 1)));
  for (int top = area.top(); top <= area.bottom(); top += rows) {
    QRect band(area.left(), top, area.width(), std::min(rows, area.bottom() - top + 1));
    QImage image = TkvPageImageMemory::NewImage(band.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    draw(image, band.topLeft());
    if (stencil.isValid()) Recolour(image, stencil);
    FPainter->save();
    if (band != area) {
      FPainter->setTransform(QTransform());
      FPainter->setClipRect(band, Qt::IntersectClip);
    }
    FillWithImage(devicePath, image, QTransform::fromTranslate(band.x(), band.y()), opacity);
    FPainter->restore();
  }
}

void TkvPainterCanvas::FillShading(const QPainterPath& path, const QTransform& transform,
                                   const std::shared_ptr<const TkvShadingPaint>& paint,
                                   const QTransform& paintTransform, double opacity) {
  FlushGlyphRun();
  if (!paint) return;
  QTransform toDevice = transform * FPageToTarget;
  QRect area = DrawableArea(path, toDevice);
  if (area.isEmpty()) return;
  QTransform paintToDevice = paintTransform * FPageToTarget;
  FillInBands(
      path.isEmpty() ? QPainterPath() : toDevice.map(path), area,
      [&](QImage& image, QPoint origin) {
        TkvShadingRaster(*paint,
                         paintToDevice * QTransform::fromTranslate(-origin.x(), -origin.y()), image)
            .Draw();
      },
      QColor(), opacity);
}

const QImage& TkvPainterCanvas::TileImage(const TkvTileRaster& raster,
                                          const std::shared_ptr<const TkvTilePaint>& tile,
                                          const QColor& stencil, const QRect& area,
                                          QTransform& imageToDevice) {
  QSize size = raster.CellSize();
  imageToDevice = raster.CellToDevice(size, area);
  TTileKey key{tile.get(), size.width(), size.height(), stencil.isValid() ? stencil.rgba() : 0};
  auto found = FTileImages.find(key);
  if (found != FTileImages.end()) return found->second;
  if (FTilePixels > kMaxCachedTilePixels) {
    FTileImages.clear();
    FTileOwners.clear();
    FTilePixels = 0;
  }
  QImage image = raster.Cell(size);
  if (stencil.isValid() && !image.isNull()) Recolour(image, stencil);
  FTilePixels += static_cast<int64_t>(size.width()) * size.height();
  // The cache holds the tile too, so that its address names no other tile while kept.
  FTileOwners.push_back(tile);
  return FTileImages.emplace(key, std::move(image)).first->second;
}

void TkvPainterCanvas::FillTiling(const QPainterPath& path, const QTransform& transform,
                                  const std::shared_ptr<const TkvTilePaint>& tile,
                                  const QTransform& patternToPixels, const QColor& stencil,
                                  double opacity) {
  FlushGlyphRun();
  if (!tile || path.isEmpty()) return;
  QTransform toDevice = transform * FPageToTarget;
  QRect area = DrawableArea(path, toDevice);
  QTransform patternToDevice = patternToPixels * FPageToTarget;
  TkvTileRaster raster(*tile, patternToDevice, FAntiAlias, FNesting + 1);
  if (area.isEmpty() || !raster.Drawable() || FNesting >= kMaxNesting) return;
  QPainterPath devicePath = toDevice.map(path);
  double calls = static_cast<double>(tile->Cell->CommandCount()) + 1;
  if (raster.CopiesOver(area) * calls <= kMaxDirectCellCalls) {
    FillInBands(
        devicePath, area, [&](QImage& image, QPoint origin) { raster.DrawCopies(image, origin); },
        stencil, opacity);
    return;
  }
  QTransform imageToDevice;
  const QImage& period = TileImage(raster, tile, stencil, area, imageToDevice);
  if (!period.isNull()) FillWithImage(devicePath, period, imageToDevice, opacity);
}

void TkvPainterCanvas::BeginLayer(const QRectF& bounds, bool knockout) {
  FlushGlyphRun();
  if (FLayers.size() >= kMaxLayers) {
    ++FFlatLayers;
    return;
  }
  QPainterPath reach;
  if (!bounds.isEmpty()) reach.addRect(bounds);
  QRect area = DrawableArea(reach, FPageToTarget);
  bool nothing = area.isEmpty();
  if (nothing) area = QRect(0, 0, 1, 1);
  auto layer = std::make_unique<TLayer>();
  layer->Image = TkvPageImageMemory::NewImage(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer->Image.fill(Qt::transparent);
  layer->Painter = std::make_unique<QPainter>(&layer->Image);
  layer->Origin = area.topLeft();
  layer->Below = FPainter;
  layer->BelowPageToTarget = FPageToTarget;
  layer->Knockout = knockout;
  QPainter& painter = *layer->Painter;
  painter.setRenderHint(QPainter::Antialiasing, FAntiAlias);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (nothing) {
    painter.setClipRect(QRect());
  } else if (FPainter->hasClipping()) {
    QPainterPath clip = FPainter->transform().map(FPainter->clipPath());
    painter.setClipPath(clip.translated(-area.left(), -area.top()));
  }
  if (knockout) painter.setCompositionMode(QPainter::CompositionMode_Source);
  FPainter = &painter;
  FPageToTarget = FPageToTarget * QTransform::fromTranslate(-area.left(), -area.top());
  FSurfaceOffset += area.topLeft();
  FLayers.push_back(std::move(layer));
}

void TkvPainterCanvas::EndLayer(const TkvLayerBlend& blend) {
  FlushGlyphRun();
  if (FFlatLayers > 0) {
    --FFlatLayers;
    return;
  }
  if (FLayers.empty()) return;
  std::unique_ptr<TLayer> layer = std::move(FLayers.back());
  FLayers.pop_back();
  layer->Painter->end();
  FPainter = layer->Below;
  FPageToTarget = layer->BelowPageToTarget;
  FSurfaceOffset -= layer->Origin;
  if (blend.Mask) {
    QRect onDevice(FSurfaceOffset + layer->Origin, layer->Image.size());
    TkvLayerCompositor::ApplyMask(layer->Image, MaskCoverage(blend.Mask, onDevice));
  }
  TkvLayerCompositor::Composite(*FPainter, layer->Image, layer->Origin, blend.Mode,
                                std::clamp(blend.Opacity, 0.0, 1.0) * FPainter->opacity());
}

QImage TkvPainterCanvas::MaskCoverage(const std::shared_ptr<const TkvSoftMaskPaint>& mask,
                                      const QRect& area) {
  const TMaskImage& drawn = MaskImage(mask);
  QImage coverage = TkvPageImageMemory::NewImage(area.size(), QImage::Format_Grayscale8);
  coverage.fill(drawn.Outside);
  QRect common = area & drawn.Area;
  for (int y = common.top(); y <= common.bottom(); ++y) {
    const uchar* from =
        drawn.Coverage.constScanLine(y - drawn.Area.top()) + (common.left() - drawn.Area.left());
    uchar* to = coverage.scanLine(y - area.top()) + (common.left() - area.left());
    std::copy(from, from + common.width(), to);
  }
  return coverage;
}

// The mask is drawn once for each placement on the device, over the part of the device
// its content can reach, as luminosity over its backdrop or as alpha, then through its
// transfer table.
const TkvPainterCanvas::TMaskImage& TkvPainterCanvas::MaskImage(
    const std::shared_ptr<const TkvSoftMaskPaint>& mask) {
  QTransform toDevice = FLayers.empty() ? FPageToTarget : FLayers.front()->BelowPageToTarget;
  QPainter* root = FLayers.empty() ? FPainter : FLayers.front()->Below;
  TMaskKey key{mask.get(),     toDevice.m11(), toDevice.m12(), toDevice.m21(),
               toDevice.m22(), toDevice.dx(),  toDevice.dy()};
  auto found = FMaskImages.find(key);
  if (found != FMaskImages.end()) return found->second;
  FMaskOwners.push_back(mask);
  auto transfer = [&](int v) { return mask->Transfer.size() == 256 ? mask->Transfer[v] : v; };
  TMaskImage drawn;
  QColor backdrop = QColor::fromRgb(mask->Backdrop);
  drawn.Outside = transfer(mask->Luminosity ? Luminosity(backdrop.rgb()) : 0);
  const QPaintDevice* device = root->device();
  drawn.Area = QRect(0, 0, device ? device->width() : 0, device ? device->height() : 0);
  if (!mask->Bounds.isEmpty()) {
    drawn.Area &= toDevice.mapRect(mask->Bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  if (drawn.Area.isEmpty()) return FMaskImages.emplace(key, std::move(drawn)).first->second;
  QImage picture =
      TkvPageImageMemory::NewImage(drawn.Area.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(mask->Luminosity ? backdrop : QColor(Qt::transparent));
  if (mask->Content) {
    QPainter painter(&picture);
    TkvPainterCanvas canvas(
        painter, toDevice * QTransform::fromTranslate(-drawn.Area.left(), -drawn.Area.top()),
        FAntiAlias);
    mask->Content->Replay(canvas);
  }
  drawn.Coverage = TkvPageImageMemory::NewImage(drawn.Area.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < picture.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* to = drawn.Coverage.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) {
      to[x] =
          static_cast<uchar>(transfer(mask->Luminosity ? Luminosity(from[x]) : qAlpha(from[x])));
    }
  }
  return FMaskImages.emplace(key, std::move(drawn)).first->second;
}
