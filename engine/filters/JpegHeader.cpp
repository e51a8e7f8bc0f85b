#include "filters/JpegHeader.h"

#include <cstring>

#include "filters/JpegTables.h"

namespace {

// Marker codes.
constexpr int kSOF0 = 0xC0;  // baseline
constexpr int kSOF1 = 0xC1;  // extended sequential, Huffman
constexpr int kSOF2 = 0xC2;  // progressive, Huffman
constexpr int kDHT = 0xC4;
constexpr int kSOI = 0xD8;
constexpr int kSOS = 0xDA;
constexpr int kDQT = 0xDB;
constexpr int kDRI = 0xDD;
constexpr int kAPP0 = 0xE0;
constexpr int kAPP14 = 0xEE;

// Reads count bytes of a segment body; false at the end of the source.
bool ReadBytes(TkvJpegBitReader& bits, uint8_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    int b = bits.ReadByte();
    if (b < 0) return false;
    out[i] = static_cast<uint8_t>(b);
  }
  return true;
}

}  // namespace

void TkvJpegHeader::Clear() {
  *this = TkvJpegHeader();
}

bool TkvJpegHeader::ReadToScan(TkvJpegBitReader& bits) {
  for (;;) {
    int marker = bits.NextMarker();
    if (marker == kSOI) continue;
    bool known = marker == kSOF0 || marker == kSOF1 || marker == kSOF2 || marker == kDHT ||
                 marker == kSOS || marker == kDQT || marker == kDRI || marker >= kAPP0;
    if (!known) return false;  // end of image or data, or a coding this decoder lacks
    int length = bits.ReadWord();
    if (length < 2) return false;
    int body = length - 2;
    bool ok;
    switch (marker) {
      case kSOF0:
      case kSOF1:
      case kSOF2:
        ok = FScanCount == 0 && ReadFrame(bits, body, marker == kSOF2);
        break;
      case kDHT:
        ok = ReadHuffmanTables(bits, body);
        break;
      case kSOS:
        return ReadScan(bits, body);
      case kDQT:
        ok = ReadQuantTables(bits, body);
        break;
      case kDRI:
        ok = ReadRestartInterval(bits, body);
        break;
      case kAPP0:
        ok = ReadJFIF(bits, body);
        break;
      case kAPP14:
        ok = ReadAdobe(bits, body);
        break;
      default:
        ok = bits.SkipBytes(body);
        break;
    }
    if (!ok) return false;
  }
}

bool TkvJpegHeader::ReadFrame(TkvJpegBitReader& bits, int length, bool progressive) {
  uint8_t head[6];
  if (length < 6 || !ReadBytes(bits, head, 6)) return false;
  int precision = head[0];
  int height = (head[1] << 8) | head[2];
  int width = (head[3] << 8) | head[4];
  int count = head[5];
  if (precision != 8 || count < 1 || count > 4 || length != 6 + 3 * count) return false;
  // A height of 0 would be defined later by a DNL marker, which is not supported.
  if (width == 0 || height == 0) return false;
  if (int64_t{width} * height * count > kMaxSamples) return false;
  TkvJpegFrame frame;
  frame.FProgressive = progressive;
  frame.FWidth = width;
  frame.FHeight = height;
  frame.FNumComps = count;
  for (int c = 0; c < count; ++c) {
    uint8_t fields[3];
    if (!ReadBytes(bits, fields, 3)) return false;
    TkvJpegComponent& comp = frame.FComps[c];
    comp.Id = fields[0];
    comp.H = fields[1] >> 4;
    comp.V = fields[1] & 15;
    comp.QuantIndex = fields[2];
    if (comp.H < 1 || comp.H > 4 || comp.V < 1 || comp.V > 4 || comp.QuantIndex > 3) return false;
  }
  frame.Layout();
  FFrame = frame;
  FGotFrame = true;
  return true;
}

bool TkvJpegHeader::ReadHuffmanTables(TkvJpegBitReader& bits, int length) {
  while (length > 0) {
    uint8_t head[17];
    if (length < 17 || !ReadBytes(bits, head, 17)) return false;
    length -= 17;
    int index = head[0] & 15;
    if (index > 3) return false;
    std::array<uint8_t, 16> counts;
    std::memcpy(counts.data(), head + 1, 16);
    int total = 0;
    for (uint8_t n : counts) total += n;
    if (total > 256 || total > length) return false;
    uint8_t symbols[256];
    if (!ReadBytes(bits, symbols, total)) return false;
    length -= total;
    TkvJpegHuffmanTable& table = (head[0] >> 4) != 0 ? FACTables[index] : FDCTables[index];
    if (!table.Build(counts, symbols, total)) return false;
  }
  return true;
}

bool TkvJpegHeader::ReadQuantTables(TkvJpegBitReader& bits, int length) {
  while (length > 0) {
    int head = bits.ReadByte();
    if (head < 0) return false;
    int precision = head >> 4;
    int index = head & 15;
    int size = precision == 0 ? 64 : 128;
    if (precision > 1 || index > 3 || length < 1 + size) return false;
    length -= 1 + size;
    for (int k = 0; k < 64; ++k) {
      int value = precision == 0 ? bits.ReadByte() : bits.ReadWord();
      if (value < 0) return false;
      FQuant[index][JpegTables::kZigzagToNatural[k]] = static_cast<uint16_t>(value);
    }
    FQuantDefined[index] = true;
  }
  return true;
}

bool TkvJpegHeader::ReadRestartInterval(TkvJpegBitReader& bits, int length) {
  if (length != 2) return false;
  int interval = bits.ReadWord();
  if (interval < 0) return false;
  FRestartInterval = interval;
  return true;
}

bool TkvJpegHeader::ReadScan(TkvJpegBitReader& bits, int length) {
  int count = bits.ReadByte();
  if (!FGotFrame || count < 1 || count > 4 || length != 2 * count + 4) return false;
  TkvJpegScan scan;
  scan.Count = count;
  for (int i = 0; i < count; ++i) {
    uint8_t fields[2];
    if (!ReadBytes(bits, fields, 2)) return false;
    int c = FFrame.ComponentIndex(fields[0]);
    if (c < 0 || (fields[1] >> 4) > 3 || (fields[1] & 15) > 3) return false;
    scan.Comps[i] = c;
    FFrame.FComps[c].DCTable = fields[1] >> 4;
    FFrame.FComps[c].ACTable = fields[1] & 15;
  }
  uint8_t tail[3];
  if (!ReadBytes(bits, tail, 3)) return false;
  scan.Ss = tail[0];
  scan.Se = tail[1];
  scan.Ah = tail[2] >> 4;
  scan.Al = tail[2] & 15;
  FScan = scan;
  ++FScanCount;
  return true;
}

bool TkvJpegHeader::ReadJFIF(TkvJpegBitReader& bits, int length) {
  if (length >= 5) {
    uint8_t id[5];
    if (!ReadBytes(bits, id, 5)) return false;
    length -= 5;
    if (std::memcmp(id, "JFIF", 5) == 0) FGotJFIFMarker = true;
  }
  return bits.SkipBytes(length);
}

bool TkvJpegHeader::ReadAdobe(TkvJpegBitReader& bits, int length) {
  if (length >= 12) {
    uint8_t data[12];
    if (!ReadBytes(bits, data, 12)) return false;
    length -= 12;
    if (std::memcmp(data, "Adobe", 5) == 0) {
      FAdobeTransform = data[11];
      FGotAdobeMarker = true;
    }
  }
  return bits.SkipBytes(length);
}
