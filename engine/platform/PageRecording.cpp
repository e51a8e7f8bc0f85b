#include "platform/PageRecording.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x4F525850;  // "ORXP"
constexpr uint32_t kVersion = 2;
// Counts read from bytes beyond these are refused.
constexpr uint32_t kMaxItems = 1u << 24;
constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// Appends values in the machine's byte order: a recording is read back by the process
// that made it, or one on the same kind of machine.
class ByteWriter {
 public:
  template <typename T>
  void Put(const T& value) {
    FBytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void PutBytes(const void* data, size_t size) {
    FBytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  }
  void PutTransform(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) Put(v);
  }
  void PutPath(const QPainterPath& path) {
    Put(static_cast<uint8_t>(path.fillRule()));
    Put(static_cast<uint32_t>(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element& e = path.elementAt(i);
      Put(static_cast<uint8_t>(e.type));
      Put(e.x);
      Put(e.y);
    }
  }
  QByteArray& Bytes() { return FBytes; }

 private:
  QByteArray FBytes;
};

// Reads what ByteWriter wrote; any read past the end marks the reader failed and gives 0.
class ByteReader {
 public:
  explicit ByteReader(const QByteArray& bytes) : FData(bytes.constData()), FSize(bytes.size()) {}

  template <typename T>
  T Get() {
    T value{};
    if (!Take(&value, sizeof value)) return T{};
    return value;
  }
  bool Take(void* out, size_t size) {
    if (FFailed || size > static_cast<size_t>(FSize - FPos)) {
      FFailed = true;
      return false;
    }
    std::memcpy(out, FData + FPos, size);
    FPos += static_cast<qsizetype>(size);
    return true;
  }
  uint32_t Count() {
    uint32_t count = Get<uint32_t>();
    if (count > kMaxItems) FFailed = true;
    return FFailed ? 0 : count;
  }
  QTransform GetTransform() {
    double v[6];
    for (double& x : v) x = Get<double>();
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  QPainterPath GetPath() {
    QPainterPath path;
    path.setFillRule(Get<uint8_t>() ? Qt::WindingFill : Qt::OddEvenFill);
    uint32_t count = Count();
    std::vector<QPointF> curve;
    for (uint32_t i = 0; i < count && !FFailed; ++i) {
      auto type = static_cast<QPainterPath::ElementType>(Get<uint8_t>());
      double x = Get<double>(), y = Get<double>();
      switch (type) {
        case QPainterPath::MoveToElement:
          path.moveTo(x, y);
          break;
        case QPainterPath::LineToElement:
          path.lineTo(x, y);
          break;
        case QPainterPath::CurveToElement:
          curve.assign(1, QPointF(x, y));
          break;
        case QPainterPath::CurveToDataElement:
          curve.emplace_back(x, y);
          if (curve.size() == 3) {
            path.cubicTo(curve[0], curve[1], curve[2]);
            curve.clear();
          }
          break;
        default:
          FFailed = true;
      }
    }
    return path;
  }
  bool Failed() const { return FFailed; }
  void Fail() { FFailed = true; }

 private:
  const char* FData;
  qsizetype FSize;
  qsizetype FPos = 0;
  bool FFailed = false;
};

void WritePen(ByteWriter& out, const QPen& pen) {
  out.Put(pen.widthF());
  out.Put(static_cast<uint32_t>(pen.color().rgba()));
  out.Put(static_cast<uint8_t>(pen.capStyle() >> 4));
  out.Put(static_cast<uint8_t>(pen.joinStyle() >> 6));
  out.Put(pen.miterLimit());
  out.Put(static_cast<uint8_t>(pen.isCosmetic()));
  QList<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>();
  out.Put(static_cast<uint32_t>(dashes.size()));
  for (qreal d : dashes) out.Put(static_cast<double>(d));
  out.Put(pen.dashOffset());
}

QPen ReadPen(ByteReader& in) {
  QPen pen;
  pen.setWidthF(std::max(0.0, in.Get<double>()));
  pen.setColor(QColor::fromRgba(in.Get<uint32_t>()));
  pen.setCapStyle(static_cast<Qt::PenCapStyle>((in.Get<uint8_t>() & 3) << 4));
  pen.setJoinStyle(static_cast<Qt::PenJoinStyle>((in.Get<uint8_t>() & 3) << 6));
  pen.setMiterLimit(in.Get<double>());
  pen.setCosmetic(in.Get<uint8_t>() != 0);
  uint32_t count = in.Count();
  QList<qreal> dashes;
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) dashes.append(in.Get<double>());
  if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  pen.setDashOffset(in.Get<double>());
  return pen;
}

void WriteImage(ByteWriter& out, const QImage& image) {
  out.Put(static_cast<uint32_t>(image.format()));
  out.Put(static_cast<int32_t>(image.width()));
  out.Put(static_cast<int32_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    out.PutBytes(image.constScanLine(y), static_cast<size_t>(image.bytesPerLine()));
  }
}

QImage ReadImage(ByteReader& in) {
  auto format = in.Get<uint32_t>();
  auto width = in.Get<int32_t>(), height = in.Get<int32_t>();
  if (in.Failed() || width <= 0 || height <= 0 || int64_t{width} * height > kMaxImagePixels ||
      format == QImage::Format_Invalid || format >= QImage::NImageFormats) {
    in.Fail();
    return {};
  }
  QImage image(width, height, static_cast<QImage::Format>(format));
  for (int y = 0; y < height && !image.isNull(); ++y) {
    if (!in.Take(image.scanLine(y), static_cast<size_t>(image.bytesPerLine()))) return {};
  }
  return image;
}

// Drawing a path caches a converted form of it inside the path's shared data. Drawing a
// private copy lets that cache go with the copy instead of living as long as the recording.
QPainterPath DrawnCopy(const QPainterPath& path) {
  QPainterPath copy;
  copy.setFillRule(path.fillRule());
  copy.addPath(path);
  return copy;
}

}  // namespace

uint32_t TkvPageRecording::AddPath(const QPainterPath& path) {
  FPaths.push_back(path);
  return static_cast<uint32_t>(FPaths.size() - 1);
}

void TkvPageRecording::Save() {
  TCommand command;
  command.Kind = TKind::Save;
  FCommands.push_back(command);
}

void TkvPageRecording::Restore() {
  TCommand command;
  command.Kind = TKind::Restore;
  FCommands.push_back(command);
}

void TkvPageRecording::ClipPath(const QPainterPath& path, const QTransform& transform,
                                Qt::ClipOperation operation) {
  TCommand command{TKind::Clip, static_cast<uint8_t>(operation), AddPath(path), 0, transform};
  FCommands.push_back(command);
}

void TkvPageRecording::FillPath(const QPainterPath& path, const QTransform& transform,
                                const QColor& color) {
  TCommand command{TKind::Fill, 0, AddPath(path), 0, transform, color.rgba()};
  FCommands.push_back(command);
}

void TkvPageRecording::StrokePath(const QPainterPath& path, const QTransform& transform,
                                  const QPen& pen) {
  FPens.push_back(pen);
  TCommand command{TKind::Stroke, 0, AddPath(path), static_cast<uint32_t>(FPens.size() - 1),
                   transform};
  FCommands.push_back(command);
}

void TkvPageRecording::DrawImage(const QImage& image, const QTransform& transform, double opacity) {
  auto known = FImageIndex.find(image.cacheKey());
  if (known == FImageIndex.end()) {
    // Past the page's bound, images are left out rather than the memory filled.
    if (FImageBytes + image.sizeInBytes() > kMaxImageBytes) return;
    FImageBytes += image.sizeInBytes();
    FImages.push_back(image.copy());  // the caller's pixels may go away
    known = FImageIndex.emplace(image.cacheKey(), static_cast<uint32_t>(FImages.size() - 1)).first;
  }
  TCommand command{TKind::Image, 0, known->second, 0, transform};
  command.Opacity = opacity;
  FCommands.push_back(command);
}

void TkvPageRecording::FillGlyph(uint64_t glyphId, const QPainterPath& outline,
                                 const QTransform& transform, const QColor& color) {
  auto [it, added] = FGlyphIndex.try_emplace(glyphId, static_cast<uint32_t>(FGlyphs.size()));
  if (added) FGlyphs.push_back({glyphId, outline});
  FCommands.push_back({TKind::Glyph, 0, it->second, 0, transform, color.rgba()});
}

void TkvPageRecording::Replay(TkvPageCanvas& canvas) const {
  for (const TCommand& c : FCommands) {
    switch (c.Kind) {
      case TKind::Save:
        canvas.Save();
        break;
      case TKind::Restore:
        canvas.Restore();
        break;
      case TKind::Clip:
        canvas.ClipPath(FPaths[c.Index], c.Transform, static_cast<Qt::ClipOperation>(c.Operation));
        break;
      case TKind::Fill:
        canvas.FillPath(DrawnCopy(FPaths[c.Index]), c.Transform, QColor::fromRgba(c.Color));

        break;
      case TKind::Stroke:
        canvas.StrokePath(DrawnCopy(FPaths[c.Index]), c.Transform, FPens[c.Pen]);

        break;
      case TKind::Image:
        canvas.DrawImage(FImages[c.Index], c.Transform, c.Opacity);
        break;
      case TKind::Glyph:
        canvas.FillGlyph(FGlyphs[c.Index].Id, FGlyphs[c.Index].Outline, c.Transform,
                         QColor::fromRgba(c.Color));
        break;
    }
  }
}

QByteArray TkvPageRecording::ToBytes() const {
  ByteWriter out;
  out.Put(kMagic);
  out.Put(kVersion);
  out.Put(FWidth);
  out.Put(FHeight);
  out.Put(static_cast<uint32_t>(FPaths.size()));
  for (const QPainterPath& path : FPaths) out.PutPath(path);
  out.Put(static_cast<uint32_t>(FPens.size()));
  for (const QPen& pen : FPens) WritePen(out, pen);
  out.Put(static_cast<uint32_t>(FImages.size()));
  for (const QImage& image : FImages) WriteImage(out, image);
  out.Put(static_cast<uint32_t>(FGlyphs.size()));
  for (const TGlyph& glyph : FGlyphs) {
    out.Put(glyph.Id);
    out.PutPath(glyph.Outline);
  }
  out.Put(static_cast<uint32_t>(FCommands.size()));
  for (const TCommand& c : FCommands) {
    out.Put(static_cast<uint8_t>(c.Kind));
    out.Put(c.Operation);
    out.Put(c.Index);
    out.Put(c.Pen);
    out.PutTransform(c.Transform);
    out.Put(c.Color);
    out.Put(c.Opacity);
  }
  return std::move(out.Bytes());
}

bool TkvPageRecording::FromBytes(const QByteArray& bytes) {
  *this = TkvPageRecording();
  ByteReader in(bytes);
  if (in.Get<uint32_t>() != kMagic || in.Get<uint32_t>() != kVersion) return false;
  FWidth = in.Get<double>();
  FHeight = in.Get<double>();
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FPaths.push_back(in.GetPath());
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FPens.push_back(ReadPen(in));
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FImages.push_back(ReadImage(in));
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    auto id = in.Get<uint64_t>();
    FGlyphs.push_back({id, in.GetPath()});
  }
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    TCommand c;
    auto kind = in.Get<uint8_t>();
    c.Kind = static_cast<TKind>(kind);
    c.Operation = in.Get<uint8_t>();
    c.Index = in.Get<uint32_t>();
    c.Pen = in.Get<uint32_t>();
    c.Transform = in.GetTransform();
    c.Color = in.Get<QRgb>();
    c.Opacity = in.Get<double>();
    size_t limit = c.Kind == TKind::Image   ? FImages.size()
                   : c.Kind == TKind::Glyph ? FGlyphs.size()
                                            : FPaths.size();
    bool indexed = c.Kind != TKind::Save && c.Kind != TKind::Restore;
    bool penOk = c.Kind != TKind::Stroke || c.Pen < FPens.size();
    if (in.Failed() || kind > uint8_t(TKind::Glyph) || (indexed && c.Index >= limit) || !penOk ||
        c.Operation > Qt::IntersectClip) {
      *this = TkvPageRecording();
      return false;
    }
    FCommands.push_back(c);
  }
  if (in.Failed()) {
    *this = TkvPageRecording();
    return false;
  }
  return true;
}
