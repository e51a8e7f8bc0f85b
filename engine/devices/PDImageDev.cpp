#include "devices/PDImageDev.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/ImagePixels.h"
#include "content/PDContentStream.h"
#include "content/PDForm.h"
#include "content/PDImage.h"
#include "content/PDImageConverter.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDShading.h"
#include "content/PDShadingPattern.h"
#include "content/PDState.h"
#include "content/PDTilingPattern.h"
#include "content/PDTransparencyGroup.h"
#include "devices/DrawablePixels.h"
#include "devices/GlyphSource.h"
#include "devices/GlyphSourceCache.h"
#include "devices/ShadingPaintBuilder.h"
#include "fonts/PDFont.h"
#include "objects/PDStream.h"
#include "platform/PageRecording.h"
#include "platform/PainterCanvas.h"
#include "streams/DataStream.h"

namespace {

QTransform ToQt(const TkvPDMatrix& m) {
  return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

}  // namespace

TkvPDImageDevice::TkvPDImageDevice(TkvDataStream* output, bool antiAlias,
                                   TkvGlyphSourceCache* glyphs)
    : FOutput(output), FAntiAlias(antiAlias), FGlyphs(glyphs) {
  FInterpretType3 = FPerCharText = FTopDownRegion = true;
  if (!FGlyphs) {
    FOwnGlyphs = std::make_unique<TkvGlyphSourceCache>();
    FGlyphs = FOwnGlyphs.get();
  }
}

TkvPDImageDevice::TkvPDImageDevice(QPainter* painter, bool antiAlias, TkvGlyphSourceCache* glyphs)
    : TkvPDImageDevice(static_cast<TkvDataStream*>(nullptr), antiAlias, glyphs) {
  FTarget = painter;
}

TkvPDImageDevice::~TkvPDImageDevice() = default;

QByteArray TkvPDImageDevice::TakeRecording() {
  return std::exchange(FPageBytes, QByteArray());
}

void TkvPDImageDevice::StartPage(int, const TkvPDState& state) {
  FPageHeight = state.DeviceHeight;
  if (FTarget) {
    // The caller's painter keeps its own state apart from the page's.
    FTarget->save();
    QPaintDevice* device = FTarget->device();
    QTransform pageToTarget =
        QTransform::fromScale(device->width() / std::max(state.DeviceWidth, 1e-6),
                              device->height() / std::max(state.DeviceHeight, 1e-6));
    FPainterCanvas = std::make_unique<TkvPainterCanvas>(*FTarget, pageToTarget, FAntiAlias);
    FCanvas = FPainterCanvas.get();
  } else {
    FRecording = std::make_unique<TkvPageRecording>(state.DeviceWidth, state.DeviceHeight);
    FRecording->SetKeepGlyphFonts(FRecordGlyphFonts);
    FCanvas = FRecording.get();
  }
  QPainterPath page;
  page.addRect(QRectF(0, 0, state.DeviceWidth, state.DeviceHeight));
  FCanvas->FillPath(page, QTransform(), Qt::white);
  FCanvas->ClipPath(page, QTransform(), Qt::ReplaceClip);
  FSaveDepth = FSaveFloor = 0;
  FGlyphSource = nullptr;
  FTextClip = QPainterPath();
  FTextClipPending = false;
  FShadingPaints.clear();
  FTiles.clear();
  FMasks.clear();
}

void TkvPDImageDevice::EndPage() {
  PopToDepth(0);
  // The recording holds its own copies of the images: the converted ones go before its
  // bytes are made, so that a page of large images is not held three times at once.
  FConvertedImages.clear();
  FConvertedBytes = 0;
  if (FRecording) {
    QByteArray bytes = FRecording->ToBytes();
    FRecording.reset();
    if (FOutput) {
      FOutput->Write(bytes.constData(), bytes.size());
    } else {
      FPageBytes = std::move(bytes);
    }
  }
  if (FTarget) FTarget->restore();
  FPainterCanvas.reset();
  FCanvas = nullptr;
  FShadingPaints.clear();
  FTiles.clear();
  FMasks.clear();
}

QColor TkvPDImageDevice::ColorOf(const TkvPDState::TRGB& rgb, double alpha) {
  auto channel = [](int32_t v) {
    return static_cast<int>(
        std::clamp((static_cast<int64_t>(v) * 255 + 32768) >> 16, int64_t{0}, int64_t{255}));
  };
  return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]),
                static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

QTransform TkvPDImageDevice::UserToPixels(const TkvPDState& state) const {
  return DeviceToPixels(state.CTM);
}

QTransform TkvPDImageDevice::DeviceToPixels(const TkvPDMatrix& m) const {
  return QTransform(m.a, -m.b, m.c, -m.d, m.e, FPageHeight - m.f);
}

void TkvPDImageDevice::PopToDepth(int depth) {
  while (FSaveDepth > depth) {
    FCanvas->Restore();
    --FSaveDepth;
  }
}

void TkvPDImageDevice::SaveState(const TkvPDState&) {
  FCanvas->Save();
  ++FSaveDepth;
}

void TkvPDImageDevice::RestoreState(const TkvPDState&) {
  if (FSaveDepth <= FSaveFloor) return;
  FCanvas->Restore();
  --FSaveDepth;
}

void TkvPDImageDevice::ResetStateStack(const TkvPDState&) {
  PopToDepth(FSaveFloor);
}

QPainterPath TkvPDImageDevice::BuildPath(const TkvPDState& state, Qt::FillRule rule) const {
  QPainterPath path;
  path.setFillRule(rule);
  for (const TkvPDSubPath& sub : state.Path().SubPaths()) {
    const auto& points = sub.Points();
    path.moveTo(points[0].X, points[0].Y);
    size_t i = 1;
    while (i < points.size()) {
      if (points[i].Curve && i + 2 < points.size()) {
        path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                     points[i + 2].Y);
        i += 3;
      } else {
        path.lineTo(points[i].X, points[i].Y);
        ++i;
      }
    }
    if (sub.Closed()) path.closeSubpath();
  }
  return path;
}

QPen TkvPDImageDevice::MakePen(const TkvPDState& state) const {
  QPen pen(ColorOf(state.GetStrokeRGB(), state.StrokeAlpha));
  double width = state.LineWidth;
  pen.setWidthF(width > 0 ? width : 0);
  pen.setCosmetic(width <= 0);  // 0: the thinnest line the device can draw
  switch (state.LineCap) {
    case 1:
      pen.setCapStyle(Qt::RoundCap);
      break;
    case 2:
      pen.setCapStyle(Qt::SquareCap);
      break;
    default:
      pen.setCapStyle(Qt::FlatCap);
  }
  switch (state.LineJoin) {
    case 1:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
    case 2:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
    default:
      pen.setJoinStyle(Qt::MiterJoin);
  }
  pen.setMiterLimit(state.MiterLimit);
  const std::vector<float>& dashes = state.DashArray;
  bool drawn = std::any_of(dashes.begin(), dashes.end(), [](float d) { return d > 0; });
  if (drawn && width > 0) {
    // Qt counts dashes in pen widths; an odd list is repeated once.
    QList<qreal> pattern;
    for (size_t pass = 0; pass < (dashes.size() % 2 ? 2u : 1u); ++pass) {
      for (float d : dashes) pattern.append(std::max(static_cast<double>(d), 0.0) / width);
    }
    pen.setDashPattern(pattern);
    pen.setDashOffset(state.DashPhase / width);
  }
  return pen;
}

void TkvPDImageDevice::Fill(const TkvPDState& state, Qt::FillRule rule) {
  QPainterPath path = BuildPath(state, rule);
  QTransform toPixels = UserToPixels(state);
  Paint(state, toPixels.mapRect(path.controlPointRect()), [&] {
    if (UsesPattern(state.FillColorSpace())) {
      FillWithPattern(path, toPixels, state, true);
    } else {
      FCanvas->FillPath(path, toPixels, ColorOf(state.GetFillRGB(), state.FillAlpha));
    }
  });
}

void TkvPDImageDevice::FillPath(const TkvPDState& state) {
  Fill(state, Qt::WindingFill);
}

void TkvPDImageDevice::FillPathEvenOdd(const TkvPDState& state) {
  Fill(state, Qt::OddEvenFill);
}

void TkvPDImageDevice::StrokePath(const TkvPDState& state) {
  // Miters reach out by at most half the width times the limit.
  double reach = std::max(state.LineWidth, 0.0) * std::max(state.MiterLimit, 1.0) / 2;
  QRectF bounds = BuildPath(state, Qt::WindingFill).controlPointRect();
  bounds.adjust(-reach, -reach, reach, reach);
  Paint(state, UserToPixels(state).mapRect(bounds).adjusted(-1, -1, 1, 1), [&] {
    if (UsesPattern(state.StrokeColorSpace())) {
      QTransform toPixels;
      QPainterPath outline = StrokeOutline(state, toPixels);
      FillWithPattern(outline, toPixels, state, false);
    } else {
      FCanvas->StrokePath(BuildPath(state, Qt::WindingFill), UserToPixels(state), MakePen(state));
    }
  });
}

QPainterPath TkvPDImageDevice::StrokeOutline(const TkvPDState& state, QTransform& toPixels) const {
  QPen pen = MakePen(state);
  QPainterPath path = BuildPath(state, Qt::WindingFill);
  toPixels = UserToPixels(state);
  if (pen.isCosmetic()) {
    // The thinnest line: one pixel wide whatever the CTM.
    path = toPixels.map(path);
    toPixels = QTransform();
    pen.setWidthF(1);
    pen.setCosmetic(false);
  }
  QPainterPathStroker stroker(pen);
  QPainterPath outline = stroker.createStroke(path);
  outline.setFillRule(Qt::WindingFill);
  return outline;
}

void TkvPDImageDevice::Clip(const TkvPDState& state, Qt::FillRule rule) {
  FCanvas->ClipPath(BuildPath(state, rule), UserToPixels(state), Qt::IntersectClip);
}

void TkvPDImageDevice::ClipPath(const TkvPDState& state) {
  Clip(state, Qt::WindingFill);
}

void TkvPDImageDevice::ClipPathEvenOdd(const TkvPDState& state) {
  Clip(state, Qt::OddEvenFill);
}

void TkvPDImageDevice::StrokeAndReplaceClip(const TkvPDState& state) {
  StrokePath(state);
  FCanvas->ClipPath(BuildPath(state, Qt::WindingFill), UserToPixels(state), Qt::ReplaceClip);
}

// ---- text ----

void TkvPDImageDevice::ApplyFont(const TkvPDState& state) {
  FGlyphSource = FGlyphs->SourceFor(state.Font);
}

void TkvPDImageDevice::DrawChar(const TkvPDState& state, uint16_t code, double x, double y, double,
                                double, const std::string& glyphName) {
  int mode = static_cast<int>(state.RenderMode);
  double size = state.FontSize;
  if (mode == 3 || !state.Font || !std::isfinite(size) || std::fabs(size) > 1e6) return;
  // A soft mask is recorded before a glyph is held: its group may draw glyphs of its own.
  if (state.SoftMask) MaskOf(state.SoftMask, state);
  if (!FGlyphSource) FGlyphSource = FGlyphs->SourceFor(state.Font);
  if (!FGlyphSource) return;
  int pixels = std::max(TkvGlyphOutlineSource::kMinPixelSize,
                        static_cast<int>(std::lround(std::fabs(size))));
  const TkvGlyphSource::TGlyph& glyph = FGlyphSource->Glyph(code, glyphName, pixels);
  if (!glyph.Found) return;

  // Glyph pixels (y down) to text space: scaled to the font size, widened by the
  // horizontal scaling, placed at the text position raised by the rise.
  double k = size / pixels;
  TkvPDMatrix glyphToText(k * state.HorzScaling, 0, 0, -k, x, y + state.Rise);
  QTransform glyphToUser = ToQt(glyphToText.Multiply(state.TextMatrix));
  QTransform userToPixels = UserToPixels(state);
  QTransform toPixels = glyphToUser * userToPixels;

  bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  QRectF bounds = toPixels.mapRect(glyph.Path.controlPointRect());
  if (stroke) {
    double reach = std::max(state.LineWidth, 0.0) * std::max(state.MiterLimit, 1.0) / 2;
    bounds = userToPixels.mapRect(
        glyphToUser.map(glyph.Path).controlPointRect().adjusted(-reach, -reach, reach, reach));
  }
  if (fill || stroke) {
    Paint(state, bounds.adjusted(-1, -1, 1, 1),
          [&] { PaintGlyph(state, glyph, pixels, glyphToUser, userToPixels, fill, stroke); });
  }
  if (mode >= 4 && mode <= 7) {
    FTextClip.addPath(toPixels.map(glyph.Path));
    FTextClipPending = true;
  }
}

void TkvPDImageDevice::PaintGlyph(const TkvPDState& state, const TkvGlyphSource::TGlyph& glyph,
                                  int pixelSize, const QTransform& glyphToUser,
                                  const QTransform& userToPixels, bool fill, bool stroke) {
  QTransform toPixels = glyphToUser * userToPixels;
  if (fill && UsesPattern(state.FillColorSpace())) {
    FillWithPattern(glyph.Path, toPixels, state, true);
  } else if (fill) {
    QColor color = ColorOf(state.GetFillRGB(), state.FillAlpha);
    // Only text that is filled alone goes as text: a stroked outline has to match the fill.
    const std::shared_ptr<const TkvGlyphFont>* font =
        !stroke && glyph.Index != 0 && FCanvas->UsesGlyphFonts() ? &FGlyphSource->Font() : nullptr;
    if (font && *font) {
      FCanvas->FillFontGlyph(glyph.Id, glyph.Path, toPixels, color,
                             TkvFontGlyph{*font, glyph.Index, pixelSize});
    } else {
      FCanvas->FillGlyph(glyph.Id, glyph.Path, toPixels, color);
    }
  }
  if (stroke && UsesPattern(state.StrokeColorSpace())) {
    QPainterPathStroker stroker(MakePen(state));
    FillWithPattern(stroker.createStroke(glyphToUser.map(glyph.Path)), userToPixels, state, false);
  } else if (stroke) {
    // The outline in user space, stroked with the line width.
    FCanvas->StrokePath(glyphToUser.map(glyph.Path), userToPixels, MakePen(state));
  }
}

void TkvPDImageDevice::EndTextObject(const TkvPDState&) {
  if (!FTextClipPending) return;
  FCanvas->ClipPath(FTextClip, QTransform(), Qt::IntersectClip);
  FTextClip = QPainterPath();
  FTextClipPending = false;
}

// ---- images and forms ----

void TkvPDImageDevice::DrawImage(const TkvPDState& state, TkvPDImage& image) {
  // A copy sharing the pixels: painting may convert further images (a soft mask's) first.
  QImage picture = ConvertedImage(state, image);
  if (picture.isNull()) return;
  // The image fills the unit square of image space, its first row at the top.
  QTransform imageToUser(1.0 / picture.width(), 0, 0, -1.0 / picture.height(), 0, 1);
  QTransform toPixels = imageToUser * UserToPixels(state);
  Paint(state, toPixels.mapRect(QRectF(0, 0, picture.width(), picture.height())),
        [&] { FCanvas->DrawImage(picture, toPixels, std::clamp(state.FillAlpha, 0.0, 1.0)); });
}

const QImage& TkvPDImageDevice::ConvertedImage(const TkvPDState& state, TkvPDImage& image) {
  image.SetState(&state);
  // Inline images have no number: they are converted each time.
  int32_t number = image.Stream() ? image.Stream()->ObjNum() : -1;
  // An image mask is painted in the fill colour: each colour is a picture of its own.
  TConvertedKey key{number, image.IsImageMask() ? state.GetFillRGB() : TkvPDState::TRGB{}};
  if (number > 0) {
    if (auto it = FConvertedImages.find(key); it != FConvertedImages.end()) return it->second;
  }
  TkvImagePixels pixels;
  QImage picture;
  if (TkvPDImageConverter(image).ToPixels(pixels)) picture = DrawablePixels(pixels);
  // Inline images, and images past the page's bound, take one slot that each replaces.
  auto bytes = static_cast<size_t>(picture.sizeInBytes());
  if (number <= 0 || FConvertedBytes + bytes > kMaxConvertedBytes) {
    key = TConvertedKey{-1, {}};
  } else {
    FConvertedBytes += bytes;
  }
  return FConvertedImages[key] = std::move(picture);
}

void TkvPDImageDevice::DrawForm(const TkvPDState& state, TkvPDForm& form) {
  std::unique_ptr<TkvPDState> formState = state.Clone();
  if (const TkvPDMatrix* matrix = form.GetMatrix()) formState->ConcatMatrix(*matrix);
  formState->ClearPath();
  auto group = TkvPDTransparencyGroup::Of(form.Dict());
  bool alone = group && (state.FillAlpha < 1 || state.BlendMode != TkvPDBlendMode::bmNormal ||
                         state.SoftMask || group->Knockout());
  if (!alone) {
    RunForm(*formState, form);
    return;
  }
  // A transparency group is drawn alone and put down as one object, with the alpha, the
  // blend mode and the soft mask its content no longer uses.
  TkvLayerBlend blend = BlendOf(state);
  blend.Opacity = std::clamp(state.FillAlpha, 0.0, 1.0);
  formState->FillAlpha = formState->StrokeAlpha = 1;
  formState->BlendMode = TkvPDBlendMode::bmNormal;
  formState->SoftMask = nullptr;
  FCanvas->BeginLayer(FormBounds(*formState, form), group->Knockout());
  RunForm(*formState, form);
  FCanvas->EndLayer(blend);
}

void TkvPDImageDevice::RunForm(const TkvPDState& formState, TkvPDForm& form) {
  FCanvas->Save();
  if (const TkvPDRect* box = form.GetBBox()) {
    QPainterPath rect;
    rect.addRect(QRectF(QPointF(box->Left(), box->Bottom()), QPointF(box->Right(), box->Top()))
                     .normalized());
    FCanvas->ClipPath(rect, UserToPixels(formState), Qt::IntersectClip);
  }
  int depth = FSaveDepth;
  int floor = FSaveFloor;
  FSaveFloor = depth;
  TkvPDContentStream stream(form.Stream(), form.Document());
  stream.RunNested(*this, formState, form.GetResources());
  PopToDepth(depth);
  FSaveFloor = floor;
  FCanvas->Restore();
}

QRectF TkvPDImageDevice::FormBounds(const TkvPDState& formState, TkvPDForm& form) const {
  const TkvPDRect* box = form.GetBBox();
  if (!box) return {};
  QRectF rect =
      QRectF(QPointF(box->Left(), box->Bottom()), QPointF(box->Right(), box->Top())).normalized();
  return UserToPixels(formState).mapRect(rect);
}
