#include "devices/PDImageDev.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

#include "content/ImagePixels.h"
#include "content/PDContentStream.h"
#include "content/PDForm.h"
#include "content/PDImage.h"
#include "content/PDState.h"
#include "devices/GlyphSource.h"
#include "devices/GlyphSourceCache.h"
#include "fonts/PDFont.h"
#include "streams/DataStream.h"

namespace {

// Glyph outlines are asked for at no less than this many pixels per em, so that hinting
// does not distort small text; they are scaled down afterwards.
constexpr int kMinGlyphPixels = 50;

QColor ColorOf(const TkvPDState::TRGB& rgb, double alpha) {
  auto channel = [](int32_t v) {
    return std::clamp((static_cast<int64_t>(v) * 255 + 32768) >> 16, int64_t{0}, int64_t{255});
  };
  return QColor(static_cast<int>(channel(rgb[0])), static_cast<int>(channel(rgb[1])),
                static_cast<int>(channel(rgb[2])),
                static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

QTransform ToQt(const TkvPDMatrix& m) {
  return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

int RenderMode(const TkvPDState& state) {
  return static_cast<int>(state.RenderMode);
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

TkvPDImageDevice::TkvPDImageDevice(QPainter* painter, bool antiAlias,
                                   TkvGlyphSourceCache* glyphs)
    : TkvPDImageDevice(static_cast<TkvDataStream*>(nullptr), antiAlias, glyphs) {
  FTarget = painter;
  FPainter = painter;
}

TkvPDImageDevice::~TkvPDImageDevice() {
  if (FRecorder.isActive()) FRecorder.end();
}

void TkvPDImageDevice::BeginPainting(double width, double height) {
  if (FTarget) {
    // The caller's painter: its own state is kept apart from the page's.
    FPainter->save();
    QPaintDevice* target = FPainter->device();
    FPageToTarget = QTransform::fromScale(target->width() / std::max(width, 1e-6),
                                          target->height() / std::max(height, 1e-6));
  } else {
    FPicture = std::make_unique<QPicture>();
    FPicture->setBoundingRect(
        QRect(0, 0, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))));
    FPainter->begin(FPicture.get());
    FPageToTarget = QTransform();
  }
}

void TkvPDImageDevice::StartPage(int, const TkvPDState& state) {
  FPageHeight = state.DeviceHeight;
  BeginPainting(state.DeviceWidth, state.DeviceHeight);
  FPainter->setRenderHint(QPainter::Antialiasing, FAntiAlias);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  FPainter->setTransform(FPageToTarget);
  QRectF page(0, 0, state.DeviceWidth, state.DeviceHeight);
  FPainter->fillRect(page, Qt::white);
  FPainter->setClipRect(page, Qt::ReplaceClip);
  FSaveDepth = 0;
  FSaveFloor = 0;
  FGlyphSource = nullptr;

  FTextBatchEmpty = true;
  FTextClipPending = false;
}

void TkvPDImageDevice::EndPage() {
  FlushText();
  while (FSaveDepth > 0) {
    FPainter->restore();
    --FSaveDepth;
  }
  if (FTarget) {
    FPainter->restore();
  } else {
    FPainter->end();
  }
  if (FPicture && FOutput) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FPicture->save(&buffer);
    FOutput->Write(bytes.constData(), bytes.size());
  }
  FPicture.reset();
}

QTransform TkvPDImageDevice::UserToPixels(const TkvPDState& state) const {
  const TkvPDMatrix& m = state.CTM;
  return QTransform(m.a, -m.b, m.c, -m.d, m.e, FPageHeight - m.f) * FPageToTarget;
}

void TkvPDImageDevice::SaveState(const TkvPDState&) {
  FlushText();
  FPainter->save();
  ++FSaveDepth;
}

void TkvPDImageDevice::RestoreState(const TkvPDState&) {
  FlushText();
  if (FSaveDepth <= FSaveFloor) return;
  FPainter->restore();
  --FSaveDepth;
}

void TkvPDImageDevice::ResetStateStack(const TkvPDState& state) {
  while (FSaveDepth > FSaveFloor) RestoreState(state);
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

QBrush TkvPDImageDevice::FillBrush(const TkvPDState& state) const {
  return QBrush(ColorOf(state.GetFillRGB(), state.FillAlpha));
}

QPen TkvPDImageDevice::MakePen(const TkvPDState& state) const {
  QPen pen(ColorOf(state.GetStrokeRGB(), state.StrokeAlpha));
  double width = state.LineWidth;
  pen.setWidthF(width > 0 ? width : 0);  // 0: the thinnest line the device can draw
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
  if (!dashes.empty() && drawn && width > 0) {
    // Qt counts dashes in pen widths; an odd list is repeated once.
    QList<qreal> pattern;
    for (int pass = 0; pass < (dashes.size() % 2 ? 2 : 1); ++pass) {
      for (float d : dashes) pattern.append(std::max(static_cast<double>(d), 0.0) / width);
    }
    pen.setDashPattern(pattern);
    pen.setDashOffset(state.DashPhase / width);
  }
  return pen;
}

void TkvPDImageDevice::Fill(const TkvPDState& state, Qt::FillRule rule) {
  FlushText();
  FPainter->setTransform(UserToPixels(state));
  FPainter->fillPath(BuildPath(state, rule), FillBrush(state));
}

void TkvPDImageDevice::FillPath(const TkvPDState& state) {
  Fill(state, Qt::WindingFill);
}

void TkvPDImageDevice::FillPathEvenOdd(const TkvPDState& state) {
  Fill(state, Qt::OddEvenFill);
}

void TkvPDImageDevice::StrokePath(const TkvPDState& state) {
  FlushText();
  FPainter->setTransform(UserToPixels(state));
  QPen pen = MakePen(state);
  if (state.LineWidth <= 0) pen.setCosmetic(true);
  FPainter->strokePath(BuildPath(state, Qt::WindingFill), pen);
}

void TkvPDImageDevice::Clip(const TkvPDState& state, Qt::FillRule rule) {
  FlushText();
  FPainter->setTransform(UserToPixels(state));
  FPainter->setClipPath(BuildPath(state, rule), Qt::IntersectClip);
}

void TkvPDImageDevice::ClipPath(const TkvPDState& state) {
  Clip(state, Qt::WindingFill);
}

void TkvPDImageDevice::ClipPathEvenOdd(const TkvPDState& state) {
  Clip(state, Qt::OddEvenFill);
}

void TkvPDImageDevice::StrokeAndReplaceClip(const TkvPDState& state) {
  StrokePath(state);
  FPainter->setTransform(UserToPixels(state));
  FPainter->setClipPath(BuildPath(state, Qt::WindingFill), Qt::ReplaceClip);
}

// ---- text ----

TkvGlyphSource* TkvPDImageDevice::GlyphSourceFor(TkvPDFont* font) {
  return FGlyphs->SourceFor(font);
}

void TkvPDImageDevice::ApplyFont(const TkvPDState& state) {
  FGlyphSource = GlyphSourceFor(state.Font);
}

void TkvPDImageDevice::DrawChar(const TkvPDState& state, uint16_t code, double x, double y, double,
                                double, const std::string& glyphName) {
  int mode = RenderMode(state);
  if (mode == 3 || !state.Font) return;
  if (!FGlyphSource) FGlyphSource = GlyphSourceFor(state.Font);
  if (!FGlyphSource) return;
  double size = state.FontSize;
  int pixels = std::max(kMinGlyphPixels, static_cast<int>(std::lround(std::fabs(size))));
  if (!std::isfinite(size) || std::fabs(size) > 1e6) return;
  const TkvGlyphSource::TGlyph& glyph = FGlyphSource->Glyph(code, glyphName, pixels);
  if (!glyph.Found) return;

  // Glyph pixels (y down) to text space: scaled to the font size, widened by the
  // horizontal scaling, placed at the text position raised by the rise.
  double k = size / pixels;
  TkvPDMatrix glyphToText(k * state.HorzScaling, 0, 0, -k, x, y + state.Rise);
  TkvPDMatrix glyphToUser = glyphToText.Multiply(state.TextMatrix);
  QTransform toPixels = ToQt(glyphToUser) * UserToPixels(state);

  bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (mode >= 4 && mode <= 7) {
    FTextClip.addPath(toPixels.map(glyph.Path));
    FTextClipPending = true;
  }
  if (fill && !stroke && glyph.Path.fillRule() == Qt::WindingFill) {
    QBrush brush = FillBrush(state);
    if (!FTextBatchEmpty && brush != FTextBrush) FlushText();
    FTextBrush = brush;
    FTextBatch.addPath(toPixels.map(glyph.Path));
    FTextBatchEmpty = false;
    return;
  }
  FlushText();
  if (fill) {
    FPainter->setTransform(toPixels);
    FPainter->fillPath(glyph.Path, FillBrush(state));
  }
  if (stroke) {
    // The outline in user space, stroked with the line width.
    FPainter->setTransform(UserToPixels(state));
    QPen pen = MakePen(state);
    if (state.LineWidth <= 0) pen.setCosmetic(true);
    FPainter->strokePath(ToQt(glyphToUser).map(glyph.Path), pen);
  }
}

void TkvPDImageDevice::FlushText() {
  if (FTextBatchEmpty) return;
  FPainter->setTransform(QTransform());
  FPainter->fillPath(FTextBatch, FTextBrush);
  FTextBatch = QPainterPath();
  FTextBatchEmpty = true;
}

void TkvPDImageDevice::EndTextShow(const TkvPDState&) {
  FlushText();
}

void TkvPDImageDevice::EndTextObject(const TkvPDState&) {
  FlushText();
  if (!FTextClipPending) return;
  FPainter->setTransform(QTransform());
  FPainter->setClipPath(FTextClip, Qt::IntersectClip);
  FTextClip = QPainterPath();
  FTextClipPending = false;
}

// ---- images and forms ----

void TkvPDImageDevice::DrawImage(const TkvPDState& state, TkvPDImage& image) {
  FlushText();
  image.SetState(&state);
  TkvImagePixels pixels;
  if (pixels.Width <= 0 || pixels.Height <= 0) return;
  QImage::Format format =
      pixels.Format == TkvImagePixels::TFormat::fmGray8   ? QImage::Format_Grayscale8
      : pixels.Format == TkvImagePixels::TFormat::fmRGB24 ? QImage::Format_RGB888
                                                          : QImage::Format_ARGB32;
  QImage picture(pixels.Bytes.data(), pixels.Width, pixels.Height, pixels.Stride, format);
  // The image fills the unit square of image space, its first row at the top.
  QTransform imageToUser(1.0 / pixels.Width, 0, 0, -1.0 / pixels.Height, 0, 1);
  FPainter->save();
  FPainter->setTransform(imageToUser * UserToPixels(state));
  FPainter->setOpacity(std::clamp(state.FillAlpha, 0.0, 1.0));
  FPainter->drawImage(QPointF(0, 0), picture);
  FPainter->restore();
}

void TkvPDImageDevice::DrawForm(const TkvPDState& state, TkvPDForm& form) {
  FlushText();
  std::unique_ptr<TkvPDState> formState = state.Clone();
  if (const TkvPDMatrix* matrix = form.GetMatrix()) formState->ConcatMatrix(*matrix);
  formState->ClearPath();
  FPainter->save();
  if (const TkvPDRect* box = form.GetBBox()) {
    FPainter->setTransform(UserToPixels(*formState));
    QRectF rect(QPointF(box->Left(), box->Bottom()), QPointF(box->Right(), box->Top()));
    FPainter->setClipRect(rect.normalized(), Qt::IntersectClip);
  }
  int depth = FSaveDepth;
  int floor = FSaveFloor;
  FSaveFloor = depth;
  TkvPDContentStream stream(form.Stream(), form.Document());
  stream.RunNested(*this, *formState, form.GetResources());
  while (FSaveDepth > depth) {
    FPainter->restore();
    --FSaveDepth;
  }
  FSaveFloor = floor;
  FlushText();
  FPainter->restore();
}
