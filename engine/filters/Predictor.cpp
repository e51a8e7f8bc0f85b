#include "filters/Predictor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "streams/StreamExceptions.h"

namespace {

// Row buffers grow by doubling from this size while the first row arrives.
constexpr int kFirstChunk = 4096;

// The n bits (1..32) at bit offset pos of row, most significant bit first.
uint32_t ReadBits(const uint8_t* row, int64_t pos, int n) {
  const int64_t first = pos >> 3;
  const int64_t last = (pos + n - 1) >> 3;
  uint64_t window = 0;
  for (int64_t b = first; b <= last; ++b) window = window << 8 | row[b];
  const int shift = static_cast<int>((last - first + 1) * 8 - (pos & 7) - n);
  return static_cast<uint32_t>((window >> shift) & ((uint64_t{1} << n) - 1));
}

// Stores value in the n bits (1..32) at bit offset pos of row, leaving the other bits.
void WriteBits(uint8_t* row, int64_t pos, int n, uint32_t value) {
  const int64_t first = pos >> 3;
  const int64_t last = (pos + n - 1) >> 3;
  uint64_t window = 0;
  for (int64_t b = first; b <= last; ++b) window = window << 8 | row[b];
  const int shift = static_cast<int>((last - first + 1) * 8 - (pos & 7) - n);
  const uint64_t mask = ((uint64_t{1} << n) - 1) << shift;
  window = (window & ~mask) | ((uint64_t{value} << shift) & mask);
  for (int64_t b = last; b >= first; --b, window >>= 8) row[b] = static_cast<uint8_t>(window);
}

// Adds the sample of the given width at bit offset leftPos to the one at pos, modulo
// 2^bits. Wide samples are added in pieces of 32 bits from the least significant end.
void AddSample(uint8_t* row, int64_t pos, int64_t leftPos, int bits) {
  uint64_t carry = 0;
  for (int done = 0; done < bits;) {
    const int n = std::min(32, bits - done);
    const int64_t offset = bits - done - n;
    const uint64_t sum =
        uint64_t{ReadBits(row, pos + offset, n)} + ReadBits(row, leftPos + offset, n) + carry;
    carry = sum >> n;
    WriteBits(row, pos + offset, n, static_cast<uint32_t>(sum));
    done += n;
  }
}

uint8_t Paeth(int left, int up, int upperLeft) {
  const int pa = std::abs(up - upperLeft);
  const int pb = std::abs(left - upperLeft);
  const int pc = std::abs(left + up - 2 * upperLeft);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(left);
  return static_cast<uint8_t>(pb <= pc ? up : upperLeft);
}

}  // namespace

TkvStreamPredictor::TkvStreamPredictor(TRawReader source, int predictor, int colors, int columns,
                                       int bitsPerComponent)
    : FSource(std::move(source)),
      FPredictor(predictor),
      FColors(colors),
      FBitsPerComponent(bitsPerComponent) {
  if (columns <= 0 || colors <= 0 || bitsPerComponent <= 0) return;
  if (colors >= INT_MAX / bitsPerComponent) return;
  if (columns >= (INT_MAX / colors) / bitsPerComponent) return;
  const int64_t rowBits = int64_t{columns} * colors * bitsPerComponent;
  const int64_t rowBytes = (int64_t{colors} * bitsPerComponent + 7) / 8 + (rowBits + 7) / 8;
  if (rowBytes <= 0 || rowBytes > kMaxRowBytes) return;
  FValsPerRow = columns * colors;
  FPixBytes = (colors * bitsPerComponent + 7) / 8;
  FRowBytes = static_cast<int>(rowBytes);
  FOK = true;
}

int TkvStreamPredictor::PeekChar() {
  return FRun.Peek([this] { return NextRow(); });
}

int TkvStreamPredictor::GetChar() {
  return FRun.Get([this] { return NextRow(); });
}

int TkvStreamPredictor::Read(uint8_t* bytes, int count) {
  return FRun.Read(bytes, count, [this] { return NextRow(); });
}

void TkvStreamPredictor::Reset() {
  std::fill(FLine.begin(), FLine.end(), 0);
  std::fill(FPrevLine.begin(), FPrevLine.end(), 0);
  FRun.Clear();
  FEOF = false;
}

void TkvStreamPredictor::GrowRows(int size) {
  if (static_cast<int>(FLine.size()) >= size) return;
  try {
    FLine.resize(static_cast<size_t>(size));
    FPrevLine.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    throw ExOutofMemory();
  }
}

// Reads and decodes the next row. A row cut short by the end of the data is never
// handed out: the data ends with the last complete row.
bool TkvStreamPredictor::NextRow() {
  if (FEOF || !FOK) return false;
  if (!FSource) throw ExInvalidStream();
  int algorithm = FPredictor;
  if (FPredictor >= 10) {
    uint8_t tag;
    if (FSource(&tag, 1) < 1) {
      FEOF = true;
      return false;
    }
    algorithm = tag + 10;
  }
  std::swap(FLine, FPrevLine);
  for (int pos = FPixBytes; pos < FRowBytes;) {
    const int chunk = std::min(FRowBytes - pos, std::max(pos, kFirstChunk));
    GrowRows(pos + chunk);
    const int got = std::max(FSource(FLine.data() + pos, chunk), 0);
    UndoPNG(algorithm, pos, pos + got);
    pos += got;
    if (got < chunk) {
      FEOF = true;
      return false;
    }
  }
  if (FPredictor == 2) UndoTIFF();
  FRun.Hold(FLine.data() + FPixBytes, FRowBytes - FPixBytes);
  return true;
}

// Undoes a PNG row filter on the bytes [from, to) of the current row; the bytes before
// from are already decoded. Tags without a filter (None, and 5 and above) leave the bytes.
void TkvStreamPredictor::UndoPNG(int algorithm, int from, int to) {
  uint8_t* line = FLine.data();
  const uint8_t* prev = FPrevLine.data();
  const int bpp = FPixBytes;
  switch (algorithm) {
    case 11:  // Sub
      for (int i = from; i < to; ++i) line[i] = static_cast<uint8_t>(line[i] + line[i - bpp]);
      break;
    case 12:  // Up
      for (int i = from; i < to; ++i) line[i] = static_cast<uint8_t>(line[i] + prev[i]);
      break;
    case 13:  // Average
      for (int i = from; i < to; ++i) {
        line[i] = static_cast<uint8_t>(line[i] + ((line[i - bpp] + prev[i]) >> 1));
      }
      break;
    case 14:  // Paeth
      for (int i = from; i < to; ++i) {
        line[i] = static_cast<uint8_t>(line[i] + Paeth(line[i - bpp], prev[i], prev[i - bpp]));
      }
      break;
    default:
      break;
  }
}

// The TIFF horizontal predictor: each sample is stored as its difference to the same
// component of the pixel before it, modulo 2^BitsPerComponent.
void TkvStreamPredictor::UndoTIFF() {
  uint8_t* row = FLine.data() + FPixBytes;
  const int colors = FColors;
  if (FBitsPerComponent == 8) {
    for (int i = colors; i < FValsPerRow; ++i)
      row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
    return;
  }
  if (FBitsPerComponent == 16) {
    for (int i = colors; i < FValsPerRow; ++i) {
      const int sum = (row[2 * i] << 8 | row[2 * i + 1]) +
                      (row[2 * (i - colors)] << 8 | row[2 * (i - colors) + 1]);
      row[2 * i] = static_cast<uint8_t>(sum >> 8);
      row[2 * i + 1] = static_cast<uint8_t>(sum);
    }
    return;
  }
  const int64_t bits = FBitsPerComponent;
  for (int64_t s = colors; s < FValsPerRow; ++s) {
    AddSample(row, s * bits, (s - colors) * bits, FBitsPerComponent);
  }
}
