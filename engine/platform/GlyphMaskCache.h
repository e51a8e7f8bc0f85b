#pragma once

#include <QImage>
#include <QPainterPath>

#include <cstdint>
#include <mutex>
#include <unordered_map>

// Rasterised glyphs, kept so that a glyph drawn many times at one size is drawn as a
// blend of a small image. A glyph is rasterised once per scale and quarter-pixel phase,
// and coloured once per colour. One cache serves the whole process: glyph ids are unique in
// the process and a mask depends only on its key, so pages rendered on several threads share
// what any of them rasterised. Lookups and insertions are locked; rasterising is not.
class TkvGlyphMaskCache {
 public:
  struct TMask {
    QImage Coloured;  // premultiplied ARGB, the glyph in its colour
    int Left = 0;     // offset of the image from the glyph origin's whole pixel
    int Top = 0;
  };

  // The glyph outline scaled by (sx, sy), its origin at (originX, originY) in pixels; its
  // whole-pixel part is the caller's, the fraction selects the phase. The image is shared with
  // the cache, not copied.
  TMask Mask(uint64_t glyphId, const QPainterPath& outline, double sx, double sy, double originX,
             double originY, QRgb color, bool antiAlias);

  // The one cache of the process.
  static TkvGlyphMaskCache& Instance();

 private:
  struct TKey {
    uint64_t Glyph;
    int32_t ScaleX, ScaleY;
    uint8_t PhaseX, PhaseY;
    QRgb Color;
    bool AntiAlias;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& k) const {
      size_t h = std::hash<uint64_t>()(k.Glyph);
      for (uint64_t part :
           {uint64_t(uint32_t(k.ScaleX)), uint64_t(uint32_t(k.ScaleY)),
            uint64_t(k.PhaseX) << 8 | k.PhaseY, uint64_t(k.Color), uint64_t(k.AntiAlias)}) {
        h ^= std::hash<uint64_t>()(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      }
      return h;
    }
  };

  // A mask a thread used lately, in a small table of its own.
  struct TRecent {
    TKey Key{};
    TMask Mask;
    bool Valid = false;
  };
  static constexpr size_t kRecentMasks = 512;
  static TRecent* RecentMasks();

  // Adds mask to the younger generation; called with the lock held.
  void Keep(const TKey& key, const TMask& mask);
  // Rasterises the mask of key and keeps it.
  TMask Insert(const TKey& key, const QPainterPath& outline, int phaseX, int phaseY);
  // The calling thread's canvas for a mask of width x height, or null when it does not fit.
  static QImage* ScratchCanvas(int width, int height);
  static TMask Rasterise(const QPainterPath& outline, double sx, double sy, int phaseX, int phaseY,
                         QRgb color, bool antiAlias);

  std::mutex FLock;
  std::unordered_map<TKey, TMask, THash> FMasks;
  std::unordered_map<TKey, TMask, THash> FOlderMasks;
  size_t FBytes = 0;  // of FMasks
};
