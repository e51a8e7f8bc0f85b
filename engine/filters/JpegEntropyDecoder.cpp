#include "filters/JpegEntropyDecoder.h"

#include <algorithm>
#include <array>

#include "filters/JpegIDCT.h"
#include "filters/JpegTables.h"

namespace {

using JpegTables::kZigzagToNatural;

constexpr int kRST0 = 0xD0;
// Successive approximation cannot go beyond the 13 bits an extended coefficient holds.
constexpr int kMaxApproximationBit = 13;

// Sequential blocks of a whole-frame image are stored as they are coded: dequantising
// with ones only limits their range.
constexpr std::array<uint16_t, 64> kUnitQuant = [] {
  std::array<uint16_t, 64> ones{};
  ones.fill(1);
  return ones;
}();

inline int16_t Dequantize(int value, int quant) {
  int64_t v = int64_t{value} * quant;
  return static_cast<int16_t>(
      std::clamp<int64_t>(v, -TkvJpegIDCT::kMaxCoefficient, TkvJpegIDCT::kMaxCoefficient));
}

// value * 2^shift, kept to 16 bits the way the coefficient store keeps it.
inline int16_t Scaled(int value, int shift) {
  return static_cast<int16_t>(value * (1 << shift));
}

}  // namespace

bool TkvJpegEntropyDecoder::StartScan() {
  const TkvJpegScan& scan = FHeader.FScan;
  TkvJpegFrame& frame = FHeader.FFrame;
  if (!frame.FProgressive) {
    FKind = TkvScanKind::Sequential;
  } else {
    if (!CheckProgressiveScan()) return false;
    if (scan.Ss == 0) {
      FKind = scan.Ah == 0 ? TkvScanKind::DCFirst : TkvScanKind::DCRefine;
    } else {
      FKind = scan.Ah == 0 ? TkvScanKind::ACFirst : TkvScanKind::ACRefine;
    }
  }
  bool needDC = FKind == TkvScanKind::Sequential || FKind == TkvScanKind::DCFirst;
  bool needAC = FKind != TkvScanKind::DCFirst && FKind != TkvScanKind::DCRefine;
  for (int i = 0; i < scan.Count; ++i) {
    TkvJpegComponent& comp = frame.FComps[scan.Comps[i]];
    if (needDC && !FHeader.FDCTables[comp.DCTable].Defined()) return false;
    if (needAC && !FHeader.FACTables[comp.ACTable].Defined()) return false;
    // Refinements and AC bands build on the DC values of a first scan.
    if (FKind != TkvScanKind::Sequential && FKind != TkvScanKind::DCFirst && !comp.DCStarted) {
      return false;
    }
    if (!comp.QuantLatched) {
      if (!FHeader.FQuantDefined[comp.QuantIndex]) return false;
      comp.Quant = FHeader.FQuant[comp.QuantIndex];
      comp.QuantLatched = true;
    }
  }
  for (int i = 0; i < scan.Count; ++i) {
    if (FKind == TkvScanKind::DCFirst) frame.FComps[scan.Comps[i]].DCStarted = true;
  }
  for (int c = 0; c < frame.FNumComps; ++c) {
    frame.FComps[c].PrevDC = 0;
    frame.FComps[c].EobRun = 0;
  }
  FMcusToRestart = FHeader.FRestartInterval;
  FExpectedRestart = kRST0;
  return true;
}

bool TkvJpegEntropyDecoder::CheckProgressiveScan() const {
  const TkvJpegScan& scan = FHeader.FScan;
  if (scan.Se > 63 || scan.Ss > scan.Se) return false;
  if (scan.Ah > kMaxApproximationBit || scan.Al > kMaxApproximationBit) return false;
  // A DC scan codes the DC band alone; an AC band belongs to one component.
  if (scan.Ss == 0) return scan.Se == 0;
  return scan.Count == 1;
}

bool TkvJpegEntropyDecoder::BeginMcu() {
  if (FHeader.FRestartInterval == 0) return true;
  if (FMcusToRestart == 0) {
    if (!ReadRestart()) return false;
    FMcusToRestart = FHeader.FRestartInterval;
  }
  --FMcusToRestart;
  return true;
}

bool TkvJpegEntropyDecoder::ReadRestart() {
  if (FBits.NextMarker() != FExpectedRestart) return false;
  FExpectedRestart = kRST0 + ((FExpectedRestart - kRST0 + 1) & 7);
  TkvJpegFrame& frame = FHeader.FFrame;
  for (int c = 0; c < frame.FNumComps; ++c) {
    frame.FComps[c].PrevDC = 0;
    frame.FComps[c].EobRun = 0;
  }
  return true;
}

bool TkvJpegEntropyDecoder::DecodeSequential(TkvJpegComponent& comp, int16_t* block,
                                             const uint16_t* quant) {
  const TkvJpegHuffmanTable& dcTable = FHeader.FDCTables[comp.DCTable];
  const TkvJpegHuffmanTable& acTable = FHeader.FACTables[comp.ACTable];
  FBits.EnsureBits(32);
  int size = dcTable.Decode(FBits);
  if (size < 0 || size > 16) return false;
  // The predictor keeps 16 bits, so damaged data cannot push it out of range.
  comp.PrevDC = static_cast<int16_t>(comp.PrevDC + FBits.ReceiveExtend(size));
  block[0] = Dequantize(comp.PrevDC, quant[0]);
  for (int k = 1; k < 64;) {
    FBits.EnsureBits(32);
    const TkvJpegHuffmanTable::TkvFastAC& fast = acTable.FastAC(FBits);
    if (fast.Length != 0) {
      FBits.SkipBits(fast.Length);
      k += fast.Run;
      if (k < 64) block[kZigzagToNatural[k]] = Dequantize(fast.Value, quant[kZigzagToNatural[k]]);
      ++k;
      continue;
    }
    int symbol = acTable.Decode(FBits);
    if (symbol < 0) return false;
    int run = symbol >> 4;
    size = symbol & 15;
    if (size == 0) {
      if (run != 15) break;  // end of block
      k += 16;               // a run of sixteen zeros
      continue;
    }
    k += run;
    int value = FBits.ReceiveExtend(size);
    if (k < 64) block[kZigzagToNatural[k]] = Dequantize(value, quant[kZigzagToNatural[k]]);
    ++k;
  }
  return !FBits.Overrun();
}

bool TkvJpegEntropyDecoder::DecodeBlock(TkvJpegComponent& comp, int16_t* block) {
  switch (FKind) {
    case TkvScanKind::Sequential:
      return DecodeSequential(comp, block, kUnitQuant.data());
    case TkvScanKind::DCFirst:
      return DecodeDCFirst(comp, block);
    case TkvScanKind::DCRefine:
      return DecodeDCRefine(block);
    case TkvScanKind::ACFirst:
      return DecodeACFirst(comp, block);
    case TkvScanKind::ACRefine:
      return DecodeACRefine(comp, block);
  }
  return false;
}

bool TkvJpegEntropyDecoder::DecodeDCFirst(TkvJpegComponent& comp, int16_t* block) {
  FBits.EnsureBits(32);
  int size = FHeader.FDCTables[comp.DCTable].Decode(FBits);
  if (size < 0 || size > 16) return false;
  comp.PrevDC = static_cast<int16_t>(comp.PrevDC + FBits.ReceiveExtend(size));
  block[0] = Scaled(comp.PrevDC, FHeader.FScan.Al);
  return !FBits.Overrun();
}

bool TkvJpegEntropyDecoder::DecodeDCRefine(int16_t* block) {
  FBits.EnsureBits(1);
  if (FBits.GetBits(1) != 0) block[0] = static_cast<int16_t>(block[0] | (1 << FHeader.FScan.Al));
  return !FBits.Overrun();
}

bool TkvJpegEntropyDecoder::DecodeACFirst(TkvJpegComponent& comp, int16_t* block) {
  if (comp.EobRun > 0) {
    --comp.EobRun;
    return true;
  }
  const TkvJpegScan& scan = FHeader.FScan;
  const TkvJpegHuffmanTable& acTable = FHeader.FACTables[comp.ACTable];
  for (int k = scan.Ss; k <= scan.Se;) {
    FBits.EnsureBits(32);
    int symbol = acTable.Decode(FBits);
    if (symbol < 0) return false;
    int run = symbol >> 4;
    int size = symbol & 15;
    if (size == 0) {
      if (run == 15) {
        k += 16;
        continue;
      }
      // End of band: this block and 2^run - 1 + (run more bits) blocks after it.
      comp.EobRun = (1 << run) - 1 + FBits.GetBits(run);
      break;
    }
    k += run;
    int value = FBits.ReceiveExtend(size);
    if (k < 64) block[kZigzagToNatural[k]] = Scaled(value, scan.Al);
    ++k;
  }
  return !FBits.Overrun();
}

void TkvJpegEntropyDecoder::Refine(int16_t& coef) {
  FBits.EnsureBits(1);
  int bit = 1 << FHeader.FScan.Al;
  if (FBits.GetBits(1) != 0 && (coef & bit) == 0) {
    coef = static_cast<int16_t>(coef >= 0 ? coef + bit : coef - bit);
  }
}

bool TkvJpegEntropyDecoder::DecodeACRefine(TkvJpegComponent& comp, int16_t* block) {
  const TkvJpegScan& scan = FHeader.FScan;
  const TkvJpegHuffmanTable& acTable = FHeader.FACTables[comp.ACTable];
  int k = scan.Ss;
  if (comp.EobRun == 0) {
    while (k <= scan.Se) {
      FBits.EnsureBits(32);
      int symbol = acTable.Decode(FBits);
      if (symbol < 0) return false;
      int run = symbol >> 4;
      int size = symbol & 15;
      int value = 0;
      if (size == 1) {
        value = FBits.GetBits(1) != 0 ? 1 << scan.Al : -(1 << scan.Al);
      } else if (size != 0) {
        return false;  // a new coefficient in a refinement is always +-1
      } else if (run != 15) {
        comp.EobRun = (1 << run) + FBits.GetBits(run);
        break;
      }
      // Skip run coefficients that are still zero, refining the nonzero ones met on the
      // way, then place the new coefficient (none for a run of sixteen zeros).
      while (k <= scan.Se) {
        int16_t& coef = block[kZigzagToNatural[k++]];
        if (coef != 0) {
          Refine(coef);
        } else if (run-- == 0) {
          if (value != 0) coef = static_cast<int16_t>(value);
          break;
        }
      }
    }
  }
  if (comp.EobRun > 0) {
    // The rest of the band has no new coefficients, only correction bits.
    for (; k <= scan.Se; ++k) {
      int16_t& coef = block[kZigzagToNatural[k]];
      if (coef != 0) Refine(coef);
    }
    --comp.EobRun;
  }
  return !FBits.Overrun();
}
