/*
 * Keeps a page's drawing calls as a list of small commands that point by index into tables of
 * paths, pens, images, glyphs, paints and layers, and plays them back in order on another canvas.
 * A drawing call first puts its data in a table, then appends its command. ToBytes writes the
 * tables ahead of the commands; Read fills them in the same order and refuses the whole recording
 * when an index is out of range, which is why Replay looks entries up without checks. Patterns and
 * soft masks hold recordings of their own, written and read recursively.
 */
#include "platform/PageRecording.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/PageImageMemory.h"

namespace {

constexpr uint32_t kMagic = 0x4F525850;  // "ORXP"
// Read accepts this number alone, so a change to the order or width of what ToBytes writes needs a
// new one.
constexpr uint32_t kVersion = 4;
// Counts read from bytes beyond these are refused.
constexpr uint32_t kMaxItems = 1u << 24;
constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// Appends values in the machine's byte order: a recording is read back by the process
// that made it, or one on the same kind of machine. A page writes millions of small values:
// each is copied straight into room made ahead, in large steps.
class ByteWriter {
 public:
  // The size of T decides how many bytes go out, so callers cast to a fixed-width type, and the
  // matching ByteReader::Get must name a type of the same size.
  template <typename T>
  void Put(const T& value) {
    PutBytes(&value, sizeof value);
  }
  void PutBytes(const void* data, size_t size) {
    if (size > FRoom - FSize) Reserve(size);
    std::memcpy(FData + FSize, data, size);
    FSize += size;
  }
  // Room for at least size more bytes.
  void Reserve(size_t size) {
    if (size <= FRoom - FSize) return;
    // At least doubling the room keeps reallocations few: with 4096 bytes full, 8 more make it
    // 8192.
    FRoom = std::max({FSize + size, 2 * FRoom, size_t{4096}});
    FBytes.resize(static_cast<qsizetype>(FRoom));
    FData = FBytes.data();
  }
  // A count, then the items' bytes as they are in memory.
  template <typename T>
  void PutArray(const std::vector<T>& items) {
    // The items go out in their memory layout, so a changed field in T changes the format as well.
    static_assert(std::is_trivially_copyable_v<T>);
    Put(static_cast<uint32_t>(items.size()));
    if (!items.empty()) PutBytes(items.data(), items.size() * sizeof(T));
  }
  // A length, then the bytes.
  void PutBlob(const QByteArray& bytes) {
    Put(static_cast<uint32_t>(bytes.size()));
    PutBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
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
  // The bytes written; the room beyond them is given back when it is more than a little.
  QByteArray Take() {
    FBytes.resize(static_cast<qsizetype>(FSize));
    // With 8000 bytes written in a room of 10000, the 2000 spare exceed 1000 and are given back.
    if (FRoom - FSize > FSize / 8) FBytes.squeeze();
    FData = nullptr;
    FSize = FRoom = 0;
    return std::move(FBytes);
  }

 private:
  QByteArray FBytes;
  char* FData = nullptr;
  size_t FSize = 0;  // bytes written
  size_t FRoom = 0;  // bytes FBytes holds
};

// Reads what ByteWriter wrote; any read past the end marks the reader failed and gives 0.
class ByteReader {
 public:
  // Keeps a bare pointer into bytes, which must outlive the reader.
  explicit ByteReader(const QByteArray& bytes) : FData(bytes.constData()), FSize(bytes.size()) {}

  template <typename T>
  T Get() {
    T value{};
    if (!Take(&value, sizeof value)) return T{};
    return value;
  }
  bool Take(void* out, size_t size) {
    // A failure sticks: later reads fail too, even short ones that would fit, so nothing is
    // decoded from a wrong position.
    if (FFailed || size > static_cast<size_t>(FSize - FPos)) {
      FFailed = true;
      return false;
    }
    std::memcpy(out, FData + FPos, size);
    FPos += static_cast<qsizetype>(size);
    return true;
  }
  // Gives 0 on failure, so that a loop over the count does not run at all.
  uint32_t Count() {
    uint32_t count = Get<uint32_t>();
    if (count > kMaxItems) FFailed = true;
    return FFailed ? 0 : count;
  }
  QTransform GetTransform() {
    double v[6];
    // Filled one at a time because the order in which constructor arguments are evaluated is not
    // fixed, while the bytes must be taken in the order written.
    for (double& x : v) x = Get<double>();
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  QPainterPath GetPath() {
    QPainterPath path;
    path.setFillRule(Get<uint8_t>() ? Qt::WindingFill : Qt::OddEvenFill);
    uint32_t count = Count();
    // Each element takes 17 bytes: a count beyond what is left is not believed.
    path.reserve(static_cast<int>(std::min<qsizetype>(count, (FSize - FPos) / 17)));
    // Qt stores a cubic as a CurveToElement followed by two CurveToDataElements; the points gather
    // here until the third completes the curve.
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
  // What PutArray wrote.
  template <typename T>
  void GetArray(std::vector<T>& items) {
    uint32_t count = Count();
    // Tested before the resize, so a wrong count cannot ask for more memory than the bytes left
    // could fill: 100 bytes left hold at most 3 items of 32 bytes. Dividing avoids the overflow a
    // multiplication might bring.
    if (FFailed || count > static_cast<uint64_t>(FSize - FPos) / sizeof(T)) {
      FFailed = true;
      return;
    }
    items.resize(count);
    if (count > 0) Take(items.data(), count * sizeof(T));
  }
  // A length and that many bytes, as PutBlob wrote them.
  QByteArray GetBlob() {
    auto size = Get<uint32_t>();
    if (FFailed || size > static_cast<uint64_t>(FSize - FPos)) {
      FFailed = true;
      return {};
    }
    QByteArray blob(FData + FPos, static_cast<qsizetype>(size));
    FPos += static_cast<qsizetype>(size);
    return blob;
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
  // Qt keeps the cap style from bit 4 up and the join style from bit 6 up, so SquareCap (0x10) is
  // written as 1 and RoundJoin (0x80) as 2; ReadPen shifts them back.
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
  // The order of the arguments matters: std::max gives 0 for a negative width and for NaN too,
  // since 0.0 < NaN is false.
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
    // Whole rows go out, alignment bytes included. ReadImage takes rows at the stride of the image
    // it creates, so the two strides have to agree: 12 bytes for 3 pixels of 24 bits.
    out.PutBytes(image.constScanLine(y), static_cast<size_t>(image.bytesPerLine()));
  }
}

QImage ReadImage(ByteReader& in) {
  auto format = in.Get<uint32_t>();
  auto width = in.Get<int32_t>(), height = in.Get<int32_t>();
  // The product is taken in 64 bits: 65536 by 65536 would overflow an int, but here it exceeds
  // kMaxImagePixels and is refused before memory is asked for.
  if (in.Failed() || width <= 0 || height <= 0 || int64_t{width} * height > kMaxImagePixels ||
      format == QImage::Format_Invalid || format >= QImage::NImageFormats) {
    in.Fail();
    return {};
  }
  QImage image =
      TkvPageImageMemory::NewImage(QSize(width, height), static_cast<QImage::Format>(format));
  for (int y = 0; y < height && !image.isNull(); ++y) {
    if (!in.Take(image.scanLine(y), static_cast<size_t>(image.bytesPerLine()))) return {};
  }
  return image;
}

void WriteShading(ByteWriter& out, const TkvShadingPaint& paint) {
  out.Put(static_cast<uint8_t>(paint.Kind));
  for (double c : paint.Coords) out.Put(c);
  out.Put(static_cast<uint8_t>(paint.ExtendStart));
  out.Put(static_cast<uint8_t>(paint.ExtendEnd));
  out.Put(static_cast<uint32_t>(paint.Colors.size()));
  for (QRgb c : paint.Colors) out.Put(c);
  out.Put(static_cast<int32_t>(paint.GridWidth));
  out.Put(static_cast<int32_t>(paint.GridHeight));
  out.Put(static_cast<uint8_t>(paint.Parametric));
  out.PutArray(paint.Triangles);
  out.PutArray(paint.Patches);
  // The colour is written even when there is none, as 0 behind a false flag, so that the reader
  // has the same bytes to take either way.
  out.Put(static_cast<uint8_t>(paint.Background.has_value()));
  out.Put(paint.Background.value_or(0));
}

std::shared_ptr<const TkvShadingPaint> ReadShading(ByteReader& in) {
  auto paint = std::make_shared<TkvShadingPaint>();
  auto kind = in.Get<uint8_t>();
  // Patches is taken as the last kind; one added after it would be refused until this bound moves.
  if (kind > static_cast<uint8_t>(TkvShadingPaint::TKind::Patches)) in.Fail();
  paint->Kind = static_cast<TkvShadingPaint::TKind>(kind);
  for (double& c : paint->Coords) c = in.Get<double>();
  paint->ExtendStart = in.Get<uint8_t>() != 0;
  paint->ExtendEnd = in.Get<uint8_t>() != 0;
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) paint->Colors.push_back(in.Get<QRgb>());
  paint->GridWidth = in.Get<int32_t>();
  paint->GridHeight = in.Get<int32_t>();
  paint->Parametric = in.Get<uint8_t>() != 0;
  in.GetArray(paint->Triangles);
  in.GetArray(paint->Patches);
  bool background = in.Get<uint8_t>() != 0;
  auto color = in.Get<QRgb>();
  if (background) paint->Background = color;
  return paint;
}

// Drawing a path caches a converted form of it inside the path's shared data. Drawing a
// private copy lets that cache go with the copy instead of living as long as the recording.
QPainterPath DrawnCopy(const QPainterPath& path) {
  // An assigned copy would share the data, cache included. addPath brings over the elements but
  // not the fill rule, so that is set by hand.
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

// A tile object gets one slot however often it fills. Its address is the key, and FTiles keeps the
// object alive so that no other tile can take that address meanwhile. The slot number is the
// table's size before the insertion: with two tiles held, a new one gets 2.
uint32_t TkvPageRecording::AddTile(const std::shared_ptr<const TkvTilePaint>& tile) {
  auto [it, added] = FTileIndex.try_emplace(tile.get(), static_cast<uint32_t>(FTiles.size()));
  if (added) FTiles.push_back(tile);
  return it->second;
}

uint32_t TkvPageRecording::AddShading(const std::shared_ptr<const TkvShadingPaint>& paint) {
  auto [it, added] =
      FShadingIndex.try_emplace(paint.get(), static_cast<uint32_t>(FShadings.size()));
  if (added) FShadings.push_back(paint);
  return it->second;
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
  // The initialisers stand for kind, operation, index, pen, transform and colour, in that order.
  // The operation byte carries the Qt clip operation here and a flag in tilings and layers.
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
  // Copies of a QImage that share pixels have one cacheKey, so an image drawn many times is
  // stored, and counted against the bound, once.
  auto known = FImageIndex.find(image.cacheKey());
  if (known == FImageIndex.end()) {
    // Past the page's bound, images are left out rather than the memory filled.
    if (FImageBytes + image.sizeInBytes() > kMaxImageBytes) return;
    FImageBytes += image.sizeInBytes();
    FImages.push_back(image);  // shared: the image owns its pixels (see TkvPageCanvas)
    known = FImageIndex.emplace(image.cacheKey(), static_cast<uint32_t>(FImages.size() - 1)).first;
  }
  TCommand command{TKind::Image, 0, known->second, 0, transform};
  command.Opacity = opacity;
  FCommands.push_back(command);
}

void TkvPageRecording::FillGlyph(uint64_t glyphId, const QPainterPath& outline,
                                 const QTransform& transform, const QColor& color) {
  FillFontGlyph(glyphId, outline, transform, color, {});
}

void TkvPageRecording::FillFontGlyph(uint64_t glyphId, const QPainterPath& outline,
                                     const QTransform& transform, const QColor& color,
                                     const TkvFontGlyph& glyph) {
  // The first call for an id fixes the outline and the font; later ones with that id only add a
  // command, and their outline is not looked at. One id must therefore mean one outline.
  auto [it, added] = FGlyphIndex.try_emplace(glyphId, static_cast<uint32_t>(FGlyphs.size()));
  if (added) {
    TGlyph kept{glyphId, outline};
    if (FKeepGlyphFonts && glyph.Font) {
      // Fonts are told apart by Id rather than by address, so copies of one program under one Id
      // take a single slot.
      auto font = FFontIndex.try_emplace(glyph.Font->Id, static_cast<int32_t>(FFonts.size()));
      if (font.second) FFonts.push_back(glyph.Font);
      kept.Font = font.first->second;
      kept.Index = glyph.Index;
      kept.PixelSize = glyph.PixelSize;
    }
    FGlyphs.push_back(std::move(kept));
  }
  FCommands.push_back({TKind::Glyph, 0, it->second, 0, transform, color.rgba()});
}

void TkvPageRecording::FillShading(const QPainterPath& path, const QTransform& transform,
                                   const std::shared_ptr<const TkvShadingPaint>& paint,
                                   const QTransform& paintTransform, double opacity) {
  if (!paint) return;
  // This fill needs two transforms, one for the path and one for the paint. The second goes into
  // FPaintFills, and the command's Pen field holds its slot there instead of one in FPens.
  FPaintFills.push_back({AddShading(paint), paintTransform});
  TCommand command{TKind::Shading, 0, AddPath(path), static_cast<uint32_t>(FPaintFills.size() - 1),
                   transform};
  command.Opacity = opacity;
  FCommands.push_back(command);
}

void TkvPageRecording::FillTiling(const QPainterPath& path, const QTransform& transform,
                                  const std::shared_ptr<const TkvTilePaint>& tile,
                                  const QTransform& patternToPixels, const QColor& stencil,
                                  double opacity) {
  // A tile without a cell is dropped here because ToBytes calls through tile->Cell untested.
  if (!tile || !tile->Cell) return;
  FPaintFills.push_back({AddTile(tile), patternToPixels});
  // The operation byte tells whether there is a stencil; the colour cannot, since 0 is also the
  // value of a fully transparent black stencil.
  TCommand command{TKind::Tiling, static_cast<uint8_t>(stencil.isValid()),
                   AddPath(path), static_cast<uint32_t>(FPaintFills.size() - 1),
                   transform,     stencil.isValid() ? stencil.rgba() : 0};
  command.Opacity = opacity;
  FCommands.push_back(command);
}

// Joins the boxes of what the commands draw, mapped to page pixels. Clips and layers are not taken
// into account, so the result may be larger than what is finally seen; a recording that draws
// nothing gives a null rectangle.
QRectF TkvPageRecording::PaintedBounds() const {
  constexpr double kUnbounded = 1e30;
  QRectF bounds;
  for (const TCommand& c : FCommands) {
    QRectF box;
    switch (c.Kind) {
      case TKind::Fill:
      case TKind::Shading:
      case TKind::Tiling:
        box = FPaths[c.Index].controlPointRect();
        // With an empty path these two kinds fill the whole clip, whose size is not known here, so
        // a rectangle from -1e30 to 1e30 stands for everywhere. An empty Fill paints nothing and
        // needs no such answer.
        if (FPaths[c.Index].isEmpty() && c.Kind != TKind::Fill) {
          return QRectF(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded);
        }
        break;
      case TKind::Stroke: {
        // Miters reach out by at most half the width times the miter limit.
        const QPen& pen = FPens[c.Pen];
        // A width of 4 with a miter limit of 10 reaches 4 * 10 / 2 + 1 = 21, the 1 being slack.
        // The reach is in the path's units, so it is added before the box is mapped.
        double reach = pen.widthF() * std::max(1.0, pen.miterLimit()) / 2 + 1;
        box = FPaths[c.Index].controlPointRect().adjusted(-reach, -reach, reach, reach);
        break;
      }
      case TKind::Image:
        box = QRectF(0, 0, FImages[c.Index].width(), FImages[c.Index].height());
        break;
      case TKind::Glyph:
        box = FGlyphs[c.Index].Outline.controlPointRect();
        break;
      default:
        continue;
    }
    bounds |= c.Transform.mapRect(box);
  }
  return bounds;
}

// Gives -1 for no mask. A mask without content counts as none, since ToBytes writes the content
// untested. Others get one slot per object, as in AddTile.
int32_t TkvPageRecording::AddMask(const std::shared_ptr<const TkvSoftMaskPaint>& mask) {
  if (!mask || !mask->Content) return -1;
  auto [it, added] = FMaskIndex.try_emplace(mask.get(), static_cast<int32_t>(FMasks.size()));
  if (added) FMasks.push_back(mask);
  return it->second;
}

void TkvPageRecording::BeginLayer(const QRectF& bounds, bool knockout) {
  // The bounds go into a table because the command carries only an index; EndLayer does the same
  // with its blend. Starts and ends are not matched up here: Replay passes them on as they came,
  // so the caller must close its layers.
  FLayerBounds.push_back(bounds);
  TCommand command;
  command.Kind = TKind::BeginLayer;
  command.Operation = static_cast<uint8_t>(knockout);
  command.Index = static_cast<uint32_t>(FLayerBounds.size() - 1);
  FCommands.push_back(command);
}

void TkvPageRecording::EndLayer(const TkvLayerBlend& blend) {
  FLayerBlends.push_back({blend.Mode, blend.Opacity, AddMask(blend.Mask)});
  TCommand command;
  command.Kind = TKind::EndLayer;
  command.Index = static_cast<uint32_t>(FLayerBlends.size() - 1);
  FCommands.push_back(command);
}

// Changes nothing in the recording, so it can be run again and on different canvases. The
// recording calls make the indexes it follows, or Read has tested them.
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
      case TKind::Glyph: {
        const TGlyph& glyph = FGlyphs[c.Index];
        if (glyph.Font < 0) {
          canvas.FillGlyph(glyph.Id, glyph.Outline, c.Transform, QColor::fromRgba(c.Color));
        } else {
          canvas.FillFontGlyph(
              glyph.Id, glyph.Outline, c.Transform, QColor::fromRgba(c.Color),
              {FFonts[static_cast<size_t>(glyph.Font)], glyph.Index, glyph.PixelSize});
        }
        break;
      }
      case TKind::Shading: {
        // Pen is a slot in FPaintFills here, and fill.Paint one in FShadings; under Tiling
        // fill.Paint is a slot in FTiles.
        const TPaintFill& fill = FPaintFills[c.Pen];
        canvas.FillShading(DrawnCopy(FPaths[c.Index]), c.Transform, FShadings[fill.Paint],
                           fill.Transform, c.Opacity);
        break;
      }
      case TKind::Tiling: {
        const TPaintFill& fill = FPaintFills[c.Pen];
        canvas.FillTiling(DrawnCopy(FPaths[c.Index]), c.Transform, FTiles[fill.Paint],
                          fill.Transform, c.Operation ? QColor::fromRgba(c.Color) : QColor(),
                          c.Opacity);
        break;
      }
      case TKind::BeginLayer:
        canvas.BeginLayer(FLayerBounds[c.Index], c.Operation != 0);
        break;
      case TKind::EndLayer: {
        const TLayerBlend& layer = FLayerBlends[c.Index];
        TkvLayerBlend blend{layer.Mode, layer.Opacity, nullptr};
        if (layer.Mask >= 0) blend.Mask = FMasks[static_cast<size_t>(layer.Mask)];
        canvas.EndLayer(blend);
        break;
      }
    }
  }
}

// The order of the tables matters to Read: fonts come before the glyphs that name them, masks
// before layer blends, shadings and tiles before paint fills, and all of them before the commands,
// so that an index can be checked against a table already complete.
QByteArray TkvPageRecording::ToBytes() const {
  ByteWriter out;
  out.Reserve(EstimatedBytes());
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
  out.Put(static_cast<uint32_t>(FFonts.size()));
  for (const auto& font : FFonts) {
    out.Put(font->Id);
    // fromRawData wraps the program without copying it, which holds because PutBlob copies the
    // bytes before the statement ends.
    out.PutBlob(QByteArray::fromRawData(reinterpret_cast<const char*>(font->Program.data()),
                                        static_cast<qsizetype>(font->Program.size())));
    out.PutBlob(QByteArray::fromStdString(font->File));
  }
  out.Put(static_cast<uint32_t>(FGlyphs.size()));
  for (const TGlyph& glyph : FGlyphs) {
    out.Put(glyph.Id);
    out.PutPath(glyph.Outline);
    out.Put(glyph.Font);
    out.Put(glyph.Index);
    out.Put(glyph.PixelSize);
  }
  out.Put(static_cast<uint32_t>(FShadings.size()));
  for (const auto& paint : FShadings) WriteShading(out, *paint);
  out.Put(static_cast<uint32_t>(FTiles.size()));
  for (const auto& tile : FTiles) {
    // The cell goes out as a full recording with its own magic and version, behind its length, so
    // that a nested Read can take it whole.
    out.PutBlob(tile->Cell->ToBytes());
    for (double v : {tile->BBox.x(), tile->BBox.y(), tile->BBox.width(), tile->BBox.height(),
                     tile->XStep, tile->YStep}) {
      out.Put(v);
    }
  }
  out.Put(static_cast<uint32_t>(FMasks.size()));
  for (const auto& mask : FMasks) {
    out.PutBlob(mask->Content->ToBytes());
    for (double v :
         {mask->Bounds.x(), mask->Bounds.y(), mask->Bounds.width(), mask->Bounds.height()}) {
      out.Put(v);
    }
    out.Put(static_cast<uint8_t>(mask->Luminosity));
    out.Put(mask->Backdrop);
    out.PutArray(mask->Transfer);
  }
  out.PutArray(FLayerBounds);
  out.Put(static_cast<uint32_t>(FLayerBlends.size()));
  for (const TLayerBlend& blend : FLayerBlends) {
    out.Put(static_cast<uint8_t>(blend.Mode));
    out.Put(blend.Opacity);
    out.Put(blend.Mask);
  }
  out.Put(static_cast<uint32_t>(FPaintFills.size()));
  for (const TPaintFill& fill : FPaintFills) {
    out.Put(fill.Paint);
    out.PutTransform(fill.Transform);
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
  return out.Take();
}

// Only a first guess for Reserve: a low one costs reallocations, not correctness, since the writer
// grows on demand. Fonts, shadings, tiles and masks are not counted beyond kOthers.
size_t TkvPageRecording::EstimatedBytes() const {
  // A command takes 1 + 1 + 4 + 4 bytes, then 48 for the transform, 4 for the colour and 8 for the
  // opacity: 70. A path element is a type byte and two doubles: 17.
  constexpr size_t kCommand = 70, kPathElement = 17, kOthers = 4096;
  constexpr size_t kPen = 40;
  size_t bytes = FCommands.size() * kCommand + FPens.size() * kPen + kOthers;
  for (const QPainterPath& path : FPaths) bytes += 5 + kPathElement * path.elementCount();
  for (const TGlyph& glyph : FGlyphs) bytes += 13 + kPathElement * glyph.Outline.elementCount();
  for (const QImage& image : FImages) bytes += 12 + static_cast<size_t>(image.sizeInBytes());
  return bytes;
}

// Has to agree with the table Replay uses for each kind. Clips, fills, strokes, shadings and
// tilings index FPaths, hence the default; Save and Restore land there too, but Read does not test
// their index.
size_t TkvPageRecording::IndexLimit(TKind kind) const {
  switch (kind) {
    case TKind::Image:
      return FImages.size();
    case TKind::Glyph:
      return FGlyphs.size();
    case TKind::BeginLayer:
      return FLayerBounds.size();
    case TKind::EndLayer:
      return FLayerBlends.size();
    default:
      return FPaths.size();
  }
}

bool TkvPageRecording::FromBytes(const QByteArray& bytes) {
  return Read(bytes, 0);
}

// Starts from an empty recording and leaves an empty one when it fails, so a caller never sees
// half a page. depth is 0 for the page and one more for each level of recordings nested in tiles
// or masks.
bool TkvPageRecording::Read(const QByteArray& bytes, int depth) {
  *this = TkvPageRecording();
  ByteReader in(bytes);
  if (in.Get<uint32_t>() != kMagic || in.Get<uint32_t>() != kVersion) return false;
  FWidth = in.Get<double>();
  FHeight = in.Get<double>();
  // Count is called once, as the loop starts. A failed read ends this loop and gives the later
  // ones a count of 0, so the failure carries down to the test at the end.
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FPaths.push_back(in.GetPath());
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FPens.push_back(ReadPen(in));
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FImages.push_back(ReadImage(in));
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    auto font = std::make_shared<TkvGlyphFont>();
    font->Id = in.Get<uint64_t>();
    const QByteArray program = in.GetBlob();
    font->Program.assign(program.begin(), program.end());
    font->File = in.GetBlob().toStdString();
    FFonts.push_back(std::move(font));
  }
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    // Members in braces are initialised from left to right, so the id is read before the outline,
    // as it was written.
    TGlyph glyph{in.Get<uint64_t>(), in.GetPath()};
    glyph.Font = in.Get<int32_t>();
    glyph.Index = in.Get<uint32_t>();
    glyph.PixelSize = in.Get<int32_t>();
    if (glyph.Font < -1 || glyph.Font >= static_cast<int64_t>(FFonts.size())) in.Fail();
    FGlyphs.push_back(std::move(glyph));
  }
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) FShadings.push_back(ReadShading(in));
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    auto tile = std::make_shared<TkvTilePaint>();
    QByteArray cell = in.GetBlob();
    auto recording = std::make_shared<TkvPageRecording>();
    // The depth test comes first, so a recording at kMaxNesting that has a tile fails without
    // going deeper; this bounds the recursion for any input.
    if (depth >= kMaxNesting || !recording->Read(cell, depth + 1)) in.Fail();
    tile->Cell = std::move(recording);
    double box[4];
    for (double& v : box) v = in.Get<double>();
    tile->BBox = QRectF(box[0], box[1], box[2], box[3]);
    tile->XStep = in.Get<double>();
    tile->YStep = in.Get<double>();
    FTiles.push_back(std::move(tile));
  }
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    auto mask = std::make_shared<TkvSoftMaskPaint>();
    auto content = std::make_shared<TkvPageRecording>();
    // The blob is a temporary that lives until the nested Read returns, as the ByteReader in there
    // needs.
    if (depth >= kMaxNesting || !content->Read(in.GetBlob(), depth + 1)) in.Fail();
    mask->Content = std::move(content);
    double box[4];
    for (double& v : box) v = in.Get<double>();
    mask->Bounds = QRectF(box[0], box[1], box[2], box[3]);
    mask->Luminosity = in.Get<uint8_t>() != 0;
    mask->Backdrop = in.Get<QRgb>();
    in.GetArray(mask->Transfer);
    if (!mask->Transfer.empty() && mask->Transfer.size() != 256) in.Fail();
    FMasks.push_back(std::move(mask));
  }
  in.GetArray(FLayerBounds);
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    TLayerBlend blend;
    auto mode = in.Get<uint8_t>();
    blend.Mode = static_cast<TkvBlendMode>(mode);
    blend.Opacity = in.Get<double>();
    blend.Mask = in.Get<int32_t>();
    if (mode > static_cast<uint8_t>(TkvBlendMode::Luminosity) || blend.Mask < -1 ||
        blend.Mask >= static_cast<int64_t>(FMasks.size())) {
      in.Fail();
    }
    FLayerBlends.push_back(blend);
  }
  for (uint32_t i = in.Count(); i > 0 && !in.Failed(); --i) {
    TPaintFill fill;
    fill.Paint = in.Get<uint32_t>();
    fill.Transform = in.GetTransform();
    // A fill does not say whether its paint is a shading or a tile, so the larger table is the
    // limit here and the command decides later. With 2 shadings and 5 tiles, paint 3 passes here
    // but fails under a Shading command.
    if (fill.Paint >= std::max(FShadings.size(), FTiles.size())) in.Fail();
    FPaintFills.push_back(fill);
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
    size_t limit = IndexLimit(c.Kind);
    bool indexed = c.Kind != TKind::Save && c.Kind != TKind::Restore;
    bool filled = c.Kind == TKind::Shading || c.Kind == TKind::Tiling;
    // Pen is a slot in FPens for strokes and in FPaintFills for shadings and tilings, where the
    // fill's paint is then held against the right table. Other kinds do not use it, so it is not
    // tested for them.
    bool penOk = (c.Kind != TKind::Stroke || c.Pen < FPens.size()) &&
                 (!filled || (c.Pen < FPaintFills.size() &&
                              FPaintFills[c.Pen].Paint <
                                  (c.Kind == TKind::Shading ? FShadings.size() : FTiles.size())));
    // The operation byte holds a clip operation or a flag of 0 or 1, so IntersectClip, which is 2,
    // bounds both uses. An unknown kind was given the path limit above and is refused here by its
    // number.
    if (in.Failed() || kind > uint8_t(TKind::EndLayer) || (indexed && c.Index >= limit) || !penOk ||
        c.Operation > Qt::IntersectClip) {
      *this = TkvPageRecording();
      return false;
    }
    FCommands.push_back(c);
  }
  // Catches a failure in the tables, after which the command count reads as 0 and the loop above
  // is not entered.
  if (in.Failed()) {
    *this = TkvPageRecording();
    return false;
  }
  return true;
}
