#pragma once

#include <array>
#include <cstdint>

class TkvStream;

// Reads a JPEG source: marker segments as plain bytes, and entropy-coded data as bits,
// most significant bit first, with the 0xFF 0x00 stuffing removed. The entropy reader
// keeps up to 64 bits buffered; it stops in front of the first marker (or the end of the
// source) and from there on feeds zero bits, counting them, so that a decoder can tell
// when it has consumed bits the data never held.
//
// Bytes come from the source in chunks through a buffer of the reader's own, except from
// a source of kind skOther: an inline image is read through an unlimited view of its
// content stream, whose bytes after the image must stay unread, so there the reader
// pulls one byte at a time.
class TkvJpegBitReader {
 public:
  void Bind(TkvStream* source);

  // Marker segments. ReadByte and ReadWord return -1 at the end of the source.
  int ReadByte();
  int ReadWord();
  // Skips count bytes; false when the source ends first.
  bool SkipBytes(int count);
  // The next marker code: the one that ended the entropy-coded data, or the next one in
  // the source (bytes up to an 0xFF are skipped, and fill bytes after it); -1 at the end
  // of the source. A marker taken here is gone.
  int NextMarker();

  // Starts a new entropy-coded segment (a scan or a restart interval): the buffered bits
  // and the count of fed zero bits are dropped.
  void StartSegment();
  // Makes at least n (up to 57) bits available.
  void EnsureBits(int n) {
    if (FBitCount < n) Fill();
  }
  // The next n bits (1..32) without consuming them; EnsureBits must have made them available.
  uint32_t PeekBits(int n) const { return static_cast<uint32_t>(FBuf >> (64 - n)); }
  void SkipBits(int n) {
    FBuf <<= n;
    FBitCount -= n;
  }
  // Reads n bits (0..16) as an unsigned value; EnsureBits must have made them available.
  int GetBits(int n) {
    if (n == 0) return 0;
    int v = static_cast<int>(PeekBits(n));
    SkipBits(n);
    return v;
  }
  // Reads an s-bit magnitude (0..16) and extends it to a signed value.
  int ReceiveExtend(int s) {
    int v = GetBits(s);
    return s > 0 && v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
  }
  // True once more bits were consumed than the data held before its marker or end.
  bool Overrun() const { return FBitCount < FPadBits; }

 private:
  static constexpr int kDataFlowing = -2;
  static constexpr int kEndOfData = -1;

  void Fill();
  // The next byte of the source, -1 at its end.
  int NextByte() { return FInPos < FInEnd ? FIn[FInPos++] : Refill(); }
  int Refill();
  // The byte after an 0xFF in entropy-coded data: 0xFF for a stuffed byte, or -1 after
  // recording the marker (or the end of the source) that stops the data.
  int AfterFF();

  TkvStream* FSource = nullptr;
  // Read ahead in chunks (false: byte by byte).
  bool FBulk = false;
  std::array<uint8_t, 4096> FIn{};
  int FInPos = 0;
  int FInEnd = 0;
  uint64_t FBuf = 0;
  int FBitCount = 0;
  // Zero bits fed after the data stopped.
  int FPadBits = 0;
  // The marker that stopped the entropy-coded data, kEndOfData, or kDataFlowing.
  int FMarker = kDataFlowing;
};
