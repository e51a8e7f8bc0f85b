#pragma once

#include <QByteArray>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/PageCanvas.h"

// A page drawn once and kept as a replayable vector recording: the canvas calls in
// order, glyph outlines and images kept once each (an image drawn again is the same
// QImage), the images of a page at most kMaxImageBytes together. It is held as bytes between the
// device that records it and the viewer or printer that replays it, stretched and rotated.
class TkvPageRecording : public TkvPageCanvas {
 public:
  static constexpr qsizetype kMaxImageBytes = qsizetype{256} << 20;

  // The page's size in pixels.
  TkvPageRecording(double width, double height) : FWidth(width), FHeight(height) {}
  TkvPageRecording() = default;

  void Save() override;
  void Restore() override;
  void ClipPath(const QPainterPath& path, const QTransform& transform,
                Qt::ClipOperation operation) override;
  void FillPath(const QPainterPath& path, const QTransform& transform,
                const QColor& color) override;
  void StrokePath(const QPainterPath& path, const QTransform& transform, const QPen& pen) override;
  void DrawImage(const QImage& image, const QTransform& transform, double opacity) override;
  void FillGlyph(uint64_t glyphId, const QPainterPath& outline, const QTransform& transform,
                 const QColor& color) override;

  // Draws the recording on canvas, in order.
  void Replay(TkvPageCanvas& canvas) const;
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }

  QByteArray ToBytes() const;
  // False (and an empty recording) when bytes are not a recording.
  bool FromBytes(const QByteArray& bytes);

 private:
  enum class TKind : uint8_t { Save, Restore, Clip, Fill, Stroke, Image, Glyph };
  struct TCommand {
    TKind Kind = TKind::Save;
    uint8_t Operation = 0;  // clip operation
    uint32_t Index = 0;     // path, image or glyph
    uint32_t Pen = 0;       // the pen of a stroke
    QTransform Transform;
    QRgb Color = 0;
    double Opacity = 1;
  };
  struct TGlyph {
    uint64_t Id;
    QPainterPath Outline;
  };

  uint32_t AddPath(const QPainterPath& path);

  double FWidth = 0, FHeight = 0;
  std::vector<TCommand> FCommands;
  std::vector<QPainterPath> FPaths;
  std::vector<QPen> FPens;
  std::vector<QImage> FImages;
  std::unordered_map<qint64, uint32_t> FImageIndex;  // by QImage::cacheKey
  qsizetype FImageBytes = 0;
  std::vector<TGlyph> FGlyphs;
  std::unordered_map<uint64_t, uint32_t> FGlyphIndex;
};
