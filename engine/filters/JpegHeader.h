#pragma once

#include <array>
#include <cstdint>

#include "filters/JpegBitReader.h"
#include "filters/JpegFrame.h"
#include "filters/JpegHuffmanTable.h"
#include "filters/JpegScan.h"

// The header state of a JPEG image: the frame, the quantisation and Huffman tables, the
// restart interval, the JFIF and Adobe markers, and the current scan. It reads marker
// segments up to and including the next start-of-scan.
class TkvJpegHeader {
 public:
  // Largest image accepted, in samples (width x height x components).
  static constexpr int64_t kMaxSamples = int64_t{1} << 29;

  void Clear();
  // Reads markers up to a start-of-scan, whose parameters then stand in FScan. False at
  // the end of the image, at the end of the data, and for anything it does not decode.
  // A frame header is only accepted before the first scan.
  bool ReadToScan(TkvJpegBitReader& bits);

  TkvJpegFrame FFrame;
  bool FGotFrame = false;
  TkvJpegScan FScan;
  std::array<std::array<uint16_t, 64>, 4> FQuant{};
  std::array<bool, 4> FQuantDefined{};
  std::array<TkvJpegHuffmanTable, 4> FDCTables;
  std::array<TkvJpegHuffmanTable, 4> FACTables;
  int FRestartInterval = 0;
  bool FGotJFIFMarker = false;
  bool FGotAdobeMarker = false;
  // The Adobe marker's transform flag, -1 without the marker.
  int FAdobeTransform = -1;
  // Scans read so far.
  int FScanCount = 0;

 private:
  bool ReadFrame(TkvJpegBitReader& bits, int length, bool progressive);
  bool ReadHuffmanTables(TkvJpegBitReader& bits, int length);
  bool ReadQuantTables(TkvJpegBitReader& bits, int length);
  bool ReadRestartInterval(TkvJpegBitReader& bits, int length);
  bool ReadScan(TkvJpegBitReader& bits, int length);
  bool ReadJFIF(TkvJpegBitReader& bits, int length);
  bool ReadAdobe(TkvJpegBitReader& bits, int length);
};
