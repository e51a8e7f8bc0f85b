#include "filters/JpegColorConverter.h"

#include <cstddef>

#include "filters/JpegTables.h"
#include "filters/JpegYCbCrKernel.h"

using JpegTables::Clip;

void TkvJpegColorConverter::Setup(const TkvJpegFrame& frame, bool transform) {
  FWidth = frame.FWidth;
  FNumComps = frame.FNumComps;
  FTransform = transform && (FNumComps == 3 || FNumComps == 4);
  FMaxH = frame.FMaxH;
  for (int c = 0; c < FNumComps; ++c) {
    FH[c] = frame.FComps[c].H;
    FExpanded[c].assign(FH[c] == FMaxH ? 0 : static_cast<size_t>(FWidth), 0);
  }
  for (int i = 0; i < 256; ++i) {
    int32_t d = i - 128;
    FCrR[i] = (91881 * d + 32768) >> 16;
    FCbB[i] = (116130 * d + 32768) >> 16;
    FCrG[i] = 46802 * d;
    FCbG[i] = 22553 * d + 32767;
  }
}

bool TkvJpegColorConverter::PassesThrough() const {
  return FNumComps == 1;
}

void TkvJpegColorConverter::ConvertRow(const std::array<const uint8_t*, 4>& rows, uint8_t* out) {
  if (FTransform && FNumComps == 3) {
    ConvertYCbCr(rows, out);
    return;
  }
  std::array<const uint8_t*, 4> full{};
  for (int c = 0; c < FNumComps; ++c) full[c] = FullRow(c, rows[c]);
  if (FTransform) {
    YCCKToCMYK(full, out);
  } else {
    Interleave(full, out);
  }
}

const uint8_t* TkvJpegColorConverter::FullRow(int c, const uint8_t* row) {
  if (FH[c] == FMaxH) return row;
  uint8_t* full = FExpanded[c].data();
  if (FMaxH == 2 * FH[c]) {
    for (int x = 0; x + 1 < FWidth; x += 2) full[x] = full[x + 1] = row[x >> 1];
    if (FWidth & 1) full[FWidth - 1] = row[(FWidth - 1) >> 1];
  } else {
    for (int x = 0; x < FWidth; ++x) full[x] = row[x * FH[c] / FMaxH];
  }
  return full;
}

void TkvJpegColorConverter::ConvertYCbCr(const std::array<const uint8_t*, 4>& rows, uint8_t* out) {
  // Chroma at half the luma rate (4:2:0, 4:2:2) is read in place, each sample serving two
  // pixels; other ratios are replicated to full width first.
  int shift = FH[1] == FH[2] && 2 * FH[1] == FMaxH ? 1 : 0;
  const uint8_t* y = FullRow(0, rows[0]);
  const uint8_t* cb = shift ? rows[1] : FullRow(1, rows[1]);
  const uint8_t* cr = shift ? rows[2] : FullRow(2, rows[2]);
  int x = JpegYCbCrKernel::ConvertVector(y, cb, cr, shift, FWidth, out);
  for (out += 3 * x; x < FWidth; ++x, out += 3) {
    int luma = y[x];
    int blue = cb[x >> shift];
    int red = cr[x >> shift];
    out[0] = Clip(luma + FCrR[red]);
    out[1] = Clip(luma - ((FCrG[red] + FCbG[blue]) >> 16));
    out[2] = Clip(luma + FCbB[blue]);
  }
}

void TkvJpegColorConverter::YCCKToCMYK(const std::array<const uint8_t*, 4>& full,
                                       uint8_t* out) const {
  const uint8_t* y = full[0];
  const uint8_t* cb = full[1];
  const uint8_t* cr = full[2];
  const uint8_t* k = full[3];
  for (int x = 0; x < FWidth; ++x, out += 4) {
    int luma = y[x];
    out[0] = static_cast<uint8_t>(255 - Clip(luma + FCrR[cr[x]]));
    out[1] = static_cast<uint8_t>(255 - Clip(luma - ((FCrG[cr[x]] + FCbG[cb[x]]) >> 16)));
    out[2] = static_cast<uint8_t>(255 - Clip(luma + FCbB[cb[x]]));
    out[3] = k[x];
  }
}

void TkvJpegColorConverter::Interleave(const std::array<const uint8_t*, 4>& full,
                                       uint8_t* out) const {
  for (int x = 0; x < FWidth; ++x) {
    for (int c = 0; c < FNumComps; ++c) *out++ = full[c][x];
  }
}
