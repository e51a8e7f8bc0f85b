#pragma once

#include <cstdint>

#include "filters/JpegBitReader.h"
#include "filters/JpegHeader.h"

// Decodes the Huffman-coded blocks of one scan at a time: sequential blocks, and the DC
// and AC first and refinement scans of progressive images (ITU-T T.81, Annex G), with
// the restart intervals between MCUs. Every decoding function returns false on damaged
// data: a code that matches nothing, a wrong restart marker, or bits read past the end
// of the entropy-coded data.
class TkvJpegEntropyDecoder {
 public:
  TkvJpegEntropyDecoder(TkvJpegBitReader& bits, TkvJpegHeader& header)
      : FBits(bits), FHeader(header) {}

  // Prepares the scan in the header: checks its parameters and that the tables it uses
  // exist, latches the quantisation tables of components met for the first time, and
  // resets the predictors and the restart count. False when the scan cannot be decoded.
  bool StartScan();
  // Called before every MCU: reads the restart marker that is due.
  bool BeginMcu();

  // A sequential block: writes the dequantised coefficients into block (natural order,
  // zeroed by the caller).
  bool DecodeSequential(TkvJpegComponent& comp, int16_t* block, const uint16_t* quant);
  // A block of the current scan whatever its kind, into a whole-frame coefficient block
  // (not dequantised).
  bool DecodeBlock(TkvJpegComponent& comp, int16_t* block);

 private:
  enum class TkvScanKind { Sequential, DCFirst, DCRefine, ACFirst, ACRefine };

  bool CheckProgressiveScan() const;
  bool ReadRestart();
  bool DecodeDCFirst(TkvJpegComponent& comp, int16_t* block);
  bool DecodeDCRefine(int16_t* block);
  bool DecodeACFirst(TkvJpegComponent& comp, int16_t* block);
  bool DecodeACRefine(TkvJpegComponent& comp, int16_t* block);
  // Adds a correction bit to a coefficient that is already nonzero.
  void Refine(int16_t& coef);

  TkvJpegBitReader& FBits;
  TkvJpegHeader& FHeader;
  TkvScanKind FKind = TkvScanKind::Sequential;
  // MCUs left before the next restart marker.
  int FMcusToRestart = 0;
  // The restart marker expected next, 0xD0..0xD7.
  int FExpectedRestart = 0xD0;
};
