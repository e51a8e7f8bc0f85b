#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filters/JpegBitReader.h"
#include "filters/JpegCoefficientStore.h"
#include "filters/JpegColorConverter.h"
#include "filters/JpegEntropyDecoder.h"
#include "filters/JpegHeader.h"
#include "filters/RunDecode.h"

// Decodes JPEG (DCTDecode) data into interleaved 8-bit component samples: rows top to
// bottom, pixels left to right, one byte per component in frame order. Baseline and
// extended sequential and progressive Huffman-coded frames with 8-bit precision.
//
// An interleaved sequential image is decoded one MCU row at a time as the reader asks
// for samples. A progressive or non-interleaved image is read whole at Reset into
// coefficient storage, and its MCU rows are reconstructed from there as output walks
// the frame. Header errors end the data at once; damaged data ends it in front of the
// MCU row the damage is in.
class TkvDCTDecode : public TkvRunDecode {
 public:
  // colorTransform: -1 decides from the data, 0 keeps the stored components, 1 converts
  // YCbCr to RGB (YCCK to CMYK for four components).
  TkvDCTDecode(TkvStream* source, int colorTransform);
  TkvDCTDecode(const TkvDCTDecode&) = delete;
  TkvDCTDecode& operator=(const TkvDCTDecode&) = delete;

  int64_t GetPosition() override;
  void Reset() override;

  // What the last Reset found in the header; zero (false) when it could not be read.
  int Width() const { return FGotImage ? FHeader.FFrame.FWidth : 0; }
  int Height() const { return FGotImage ? FHeader.FFrame.FHeight : 0; }
  int NumComps() const { return FGotImage ? FHeader.FFrame.FNumComps : 0; }
  bool Progressive() const { return FGotImage && FHeader.FFrame.FProgressive; }
  // The colour transform in force after the last Reset: 0 for none, else the filter
  // parameter or the Adobe marker's flag; any nonzero value converts three or four
  // components.
  int ColorTransform() const { return FColorTransform; }
  bool GotJFIFMarker() const { return FHeader.FGotJFIFMarker; }
  bool GotAdobeMarker() const { return FHeader.FGotAdobeMarker; }
  // The Adobe marker's transform flag, -1 without the marker.
  int AdobeTransform() const { return FHeader.FAdobeTransform; }

 private:
  // Scans read at most for one image; real images have a dozen or so.
  static constexpr int kMaxScans = 256;

  void ResolveColorTransform();
  bool CoversAllComponents() const;
  void StartMcuRows();
  // Decodes every scan into the coefficient store; returns the rows left undamaged.
  int ReadAllScans();
  // Decodes the current scan into the coefficient store; returns FHeight, or the rows
  // above the damage.
  int DecodeScanToStore();
  // Image rows whose samples come only from blocks above block row by of component c.
  int RowsAbove(int c, int by) const;
  // Decodes the next MCU row of an interleaved sequential scan into the sample planes.
  bool DecodeMcuRow();
  // Reconstructs MCU row my of a whole-frame image into the sample planes.
  void ReconstructMcuRow(int my);
  // Makes the next output row current; false at the end of the data.
  bool DecodeRun() override;

  int FColorTransformParam;
  int FColorTransform = 0;
  TkvJpegBitReader FBits;
  TkvJpegHeader FHeader;
  TkvJpegEntropyDecoder FEntropy{FBits, FHeader};
  TkvJpegCoefficientStore FStore;
  TkvJpegColorConverter FConverter;
  // The header was read up to the first scan.
  bool FGotImage = false;
  bool FWholeFrame = false;
  // One MCU row of samples per component, at the component's resolution.
  std::array<std::vector<uint8_t>, 4> FPlanes;
  std::array<int, 4> FPlaneStride{};
  int FMcuRowInPlanes = -1;
  // The current row when it is converted; FRun holds it, or a row of a plane.
  std::vector<uint8_t> FRowBuf;
  int FNextRow = 0;
  // Rows that can be delivered: the image height, or fewer after damage.
  int FRowLimit = 0;
};
