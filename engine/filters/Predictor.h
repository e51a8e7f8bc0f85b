#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Object.h"
#include "streams/ByteRun.h"

// Undoes the row prediction of Flate and LZW data: the PNG row filters (Predictor 10 and
// above, one tag byte per row) and the TIFF horizontal predictor (Predictor 2). It reads
// the decoder's raw output row by row and hands out only complete rows.
class TkvStreamPredictor : public TkvObject {
 public:
  // Reads up to count raw (still predicted) bytes into bytes; returns the number stored,
  // fewer than count only at the end of the data.
  using TRawReader = std::function<int(uint8_t* bytes, int count)>;

  // The widest row the predictor takes on. A row buffer is sized by parameters from the
  // file, so wider rows make the parameters unusable rather than reserve gigabytes.
  static constexpr int kMaxRowBytes = 1 << 24;

  TkvStreamPredictor(TRawReader source, int predictor, int colors, int columns,
                     int bitsPerComponent);

  // Whether the parameters are usable; a decoder drops a predictor that is not.
  bool IsOK() const { return FOK; }
  int PeekChar();
  int GetChar();
  // Hands out up to count bytes in runs of whole rows; returns the number stored.
  int Read(uint8_t* bytes, int count);
  void Reset();

 private:
  bool NextRow();
  void GrowRows(int size);
  void UndoPNG(int algorithm, int from, int to);
  void UndoTIFF();

  TRawReader FSource;
  int FPredictor;
  int FColors;
  int FBitsPerComponent;
  int FValsPerRow = 0;
  // Bytes per pixel, at least 1: the distance to the "left" neighbour of a PNG filter.
  int FPixBytes = 0;
  // FPixBytes leading zero bytes plus the row's data bytes.
  int FRowBytes = 0;
  // The current row and the one before it. Both start with FPixBytes zero bytes, the
  // left neighbours of the first pixel, and grow only as far as data has arrived, so a
  // short stream with a huge declared row never allocates the whole row.
  std::vector<uint8_t> FLine;
  std::vector<uint8_t> FPrevLine;
  // The data bytes of FLine not yet handed out.
  TkvByteRun FRun;
  bool FOK = false;
  bool FEOF = false;
};
