#include "filters/DCTDecode.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "filters/JpegIDCT.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

TkvDCTDecode::TkvDCTDecode(TkvStream* source, int colorTransform)
    : TkvRunDecode(source), FColorTransformParam(colorTransform) {}

int64_t TkvDCTDecode::GetPosition() {
  return FSource ? FSource->GetPosition() : -1;
}

void TkvDCTDecode::Reset() {
  if (!FSource) throw ExInvalidStream();
  FSource->Reset();
  FHeader.Clear();
  FStore.Clear();
  for (std::vector<uint8_t>& plane : FPlanes) plane = std::vector<uint8_t>();
  FRowBuf = std::vector<uint8_t>();
  FRun.Clear();
  FNextRow = FRowLimit = 0;
  FMcuRowInPlanes = -1;
  FGotImage = false;
  FColorTransform = FColorTransformParam;
  FBits.Bind(FSource);
  if (!FHeader.ReadToScan(FBits)) return;
  FGotImage = true;
  ResolveColorTransform();
  const TkvJpegFrame& frame = FHeader.FFrame;
  FWholeFrame = frame.FProgressive || !CoversAllComponents();
  try {
    StartMcuRows();
    FConverter.Setup(frame, FColorTransform != 0);
    if (!FConverter.PassesThrough()) {
      FRowBuf.resize(static_cast<size_t>(frame.FWidth) * frame.FNumComps);
    }
    if (FWholeFrame) {
      FStore.Setup(frame);
      FRowLimit = ReadAllScans();
    } else if (FEntropy.StartScan()) {
      FRowLimit = frame.FHeight;
    }
  } catch (const std::bad_alloc&) {
    throw ExOutofMemory();
  }
}

void TkvDCTDecode::ResolveColorTransform() {
  if (FHeader.FGotAdobeMarker) FColorTransform = FHeader.FAdobeTransform;
  if (FColorTransform != -1) return;
  const TkvJpegFrame& frame = FHeader.FFrame;
  FColorTransform = 0;
  if (frame.FNumComps != 3) return;
  bool rgbIds = frame.FComps[0].Id == 'R' && frame.FComps[1].Id == 'G' && frame.FComps[2].Id == 'B';
  FColorTransform = FHeader.FGotJFIFMarker || !rgbIds ? 1 : 0;
}

bool TkvDCTDecode::CoversAllComponents() const {
  const TkvJpegScan& scan = FHeader.FScan;
  unsigned seen = 0;
  for (int i = 0; i < scan.Count; ++i) seen |= 1u << scan.Comps[i];
  return seen == (1u << FHeader.FFrame.FNumComps) - 1;
}

void TkvDCTDecode::StartMcuRows() {
  const TkvJpegFrame& frame = FHeader.FFrame;
  for (int c = 0; c < frame.FNumComps; ++c) {
    const TkvJpegComponent& comp = frame.FComps[c];
    FPlaneStride[c] = comp.GridBlocksWide * 8;
    FPlanes[c].assign(static_cast<size_t>(FPlaneStride[c]) * comp.V * 8, 0);
  }
}

int TkvDCTDecode::ReadAllScans() {
  const int height = FHeader.FFrame.FHeight;
  if (!FEntropy.StartScan()) return 0;
  for (;;) {
    int rows = DecodeScanToStore();
    if (rows < height) return rows;
    // The image ends with the last scan that decodes; a scan that cannot be decoded
    // leaves the image as the scans before it made it.
    if (FHeader.FScanCount >= kMaxScans || !FHeader.ReadToScan(FBits) || !FEntropy.StartScan()) {
      return height;
    }
  }
}

int TkvDCTDecode::DecodeScanToStore() {
  TkvJpegFrame& frame = FHeader.FFrame;
  const TkvJpegScan& scan = FHeader.FScan;
  if (scan.Count == 1) {
    // A scan of one component codes its own blocks, one block per MCU.
    int c = scan.Comps[0];
    TkvJpegComponent& comp = frame.FComps[c];
    for (int by = 0; by < comp.BlocksHigh; ++by) {
      int16_t* block = FStore.Block(c, 0, by);
      for (int bx = 0; bx < comp.BlocksWide; ++bx, block += 64) {
        if (!FEntropy.BeginMcu() || !FEntropy.DecodeBlock(comp, block)) return RowsAbove(c, by);
      }
    }
    return frame.FHeight;
  }
  for (int my = 0; my < frame.FMcusY; ++my) {
    for (int mx = 0; mx < frame.FMcusX; ++mx) {
      if (!FEntropy.BeginMcu()) return my * frame.FMcuHeight;
      for (int i = 0; i < scan.Count; ++i) {
        int c = scan.Comps[i];
        TkvJpegComponent& comp = frame.FComps[c];
        for (int v = 0; v < comp.V; ++v) {
          for (int h = 0; h < comp.H; ++h) {
            int16_t* block = FStore.Block(c, mx * comp.H + h, my * comp.V + v);
            if (!FEntropy.DecodeBlock(comp, block)) return my * frame.FMcuHeight;
          }
        }
      }
    }
  }
  return frame.FHeight;
}

int TkvDCTDecode::RowsAbove(int c, int by) const {
  const TkvJpegFrame& frame = FHeader.FFrame;
  const int v = frame.FComps[c].V;
  // Image row y samples component row y * v / maxV, which lies above block row by when
  // y * v < 8 * by * maxV.
  int rows = (8 * by * frame.FMaxV + v - 1) / v;
  return std::min(rows, frame.FHeight);
}

bool TkvDCTDecode::DecodeMcuRow() {
  TkvJpegFrame& frame = FHeader.FFrame;
  const TkvJpegScan& scan = FHeader.FScan;
  alignas(16) int16_t block[64];
  for (int mx = 0; mx < frame.FMcusX; ++mx) {
    if (!FEntropy.BeginMcu()) return false;
    for (int i = 0; i < scan.Count; ++i) {
      int c = scan.Comps[i];
      TkvJpegComponent& comp = frame.FComps[c];
      const int stride = FPlaneStride[c];
      for (int v = 0; v < comp.V; ++v) {
        uint8_t* out = FPlanes[c].data() + static_cast<size_t>(v) * 8 * stride + mx * comp.H * 8;
        for (int h = 0; h < comp.H; ++h, out += 8) {
          std::memset(block, 0, sizeof block);
          if (!FEntropy.DecodeSequential(comp, block, comp.Quant.data())) return false;
          TkvJpegIDCT::Transform(block, out, stride);
        }
      }
    }
  }
  return true;
}

void TkvDCTDecode::ReconstructMcuRow(int my) {
  const TkvJpegFrame& frame = FHeader.FFrame;
  alignas(16) int16_t block[64];
  for (int c = 0; c < frame.FNumComps; ++c) {
    const TkvJpegComponent& comp = frame.FComps[c];
    const int stride = FPlaneStride[c];
    for (int v = 0; v < comp.V; ++v) {
      int by = my * comp.V + v;
      uint8_t* out = FPlanes[c].data() + static_cast<size_t>(v) * 8 * stride;
      // A row no scan reached holds zeros.
      const int16_t* coef = FStore.FindBlock(c, 0, by);
      if (!coef) std::fill(std::begin(block), std::end(block), int16_t{0});
      for (int bx = 0; bx < comp.GridBlocksWide; ++bx, out += 8) {
        if (coef) {
          // 16-bit coefficients times 16-bit quantisers stay within 32 bits.
          for (int k = 0; k < 64; ++k) {
            block[k] = static_cast<int16_t>(std::clamp(coef[k] * int32_t{comp.Quant[k]},
                                                       -TkvJpegIDCT::kMaxCoefficient,
                                                       TkvJpegIDCT::kMaxCoefficient));
          }
          coef += 64;
        }
        TkvJpegIDCT::Transform(block, out, stride);
      }
    }
  }
}

bool TkvDCTDecode::DecodeRun() {
  if (FNextRow >= FRowLimit) return false;
  const TkvJpegFrame& frame = FHeader.FFrame;
  int my = FNextRow / frame.FMcuHeight;
  if (my != FMcuRowInPlanes) {
    if (FWholeFrame) {
      ReconstructMcuRow(my);
    } else if (!DecodeMcuRow()) {
      FRowLimit = FNextRow;
      return false;
    }
    FMcuRowInPlanes = my;
  }
  int r = FNextRow - my * frame.FMcuHeight;
  std::array<const uint8_t*, 4> rows{};
  for (int c = 0; c < frame.FNumComps; ++c) {
    int planeRow = r * frame.FComps[c].V / frame.FMaxV;
    rows[c] = FPlanes[c].data() + static_cast<size_t>(planeRow) * FPlaneStride[c];
  }
  const int rowLength = frame.FWidth * frame.FNumComps;
  if (FConverter.PassesThrough()) {
    FRun.Hold(rows[0], rowLength);
  } else {
    FConverter.ConvertRow(rows, FRowBuf.data());
    FRun.Hold(FRowBuf.data(), rowLength);
  }
  ++FNextRow;
  return true;
}
