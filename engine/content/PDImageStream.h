#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TkvStream;

// Unpacks the rows of an image's decoded data into one byte per sample. Every row starts on
// a byte boundary; samples are taken from the most significant end of each byte. Samples of
// 1, 2, 4 and 8 bits come out as their raw value (0 ... 2^bits - 1); 16-bit samples come out
// as their high byte, so that the rest of the image code works on 8 bits.
class TkvPDImageStream {
 public:
  // data is read from where it stands (the caller resets it); it is not owned.
  // bitsPerComponent is one of 1, 2, 4, 8, 16; components and width are positive.
  TkvPDImageStream(TkvStream* data, int bitsPerComponent, int components, int width);

  // The samples of one row: width × components.
  int RowSamples() const { return FRowSamples; }
  // The bits a sample handed out holds: 8 for 16-bit data, else the data's own depth.
  int SampleBits() const { return FBits == 16 ? 8 : FBits; }
  // Reads the next row into samples (RowSamples() bytes). Returns the number of whole
  // samples the data still held: RowSamples(), fewer when the data ends inside the row, 0
  // after its end.
  int ReadRow(uint8_t* samples);

 private:
  // Reads up to the packed size of a row; returns the bytes read.
  size_t ReadPacked(uint8_t* target);

  TkvStream* FData;
  int FBits;
  int FRowSamples;
  size_t FRowBytes;
  std::vector<uint8_t> FPacked;
};
