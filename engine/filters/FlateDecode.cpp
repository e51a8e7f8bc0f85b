#include "filters/FlateDecode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

// The window keeps the 32 KB that distances may reach back, and decodes up to
// kDecodeSpan bytes ahead of them before the history slides back to the front.
constexpr int kWindowSize = 32768;
constexpr int kDecodeSpan = 65536;
constexpr int kDecodeEnd = kWindowSize + kDecodeSpan;
// A match started before kDecodeEnd may run 258 bytes past it, and match copies move
// eight bytes at a time.
constexpr int kWindowSlack = 320;
constexpr int kInputSize = 4096;

// A table entry: bits 0-4 the code length to drop, bits 8-11 the extra bits to read
// after the code (or the index bits of a subtable), bits 12-15 flags, bits 16-31 the
// value (a literal byte, a base length or distance, a code-length symbol, or the
// position of a subtable).
constexpr uint32_t kLengthMask = 0x1F;
constexpr uint32_t kLiteral = 1u << 12;
constexpr uint32_t kEndOfBlock = 1u << 13;
constexpr uint32_t kSubtable = 1u << 14;
constexpr uint32_t kInvalid = 1u << 15;

constexpr uint32_t MakeEntry(uint32_t value, uint32_t extra, uint32_t flags) {
  return value << 16 | extra << 8 | flags;
}
constexpr uint32_t EntryLength(uint32_t e) {
  return e & kLengthMask;
}
constexpr uint32_t EntryExtra(uint32_t e) {
  return (e >> 8) & 0xF;
}
constexpr uint32_t EntryValue(uint32_t e) {
  return e >> 16;
}
constexpr uint32_t LowBits(uint64_t bits, uint32_t n) {
  return static_cast<uint32_t>(bits) & ((1u << n) - 1);
}

// Codes up to the root length are looked up at once; longer ones through a subtable.
constexpr int kLitRoot = 11;
constexpr int kDistRoot = 8;
constexpr int kCodeLenRoot = 7;
// Each code longer than the root opens at most one subtable of at most 2^(15 - root)
// entries, which bounds a table whatever lengths the data declares.
constexpr int kLitCapacity = (1 << kLitRoot) + 288 * (1 << (15 - kLitRoot));
constexpr int kDistCapacity = (1 << kDistRoot) + 32 * (1 << (15 - kDistRoot));
constexpr int kCodeLenCapacity = 1 << kCodeLenRoot;

// RFC 1951 3.2.5; the unused codes 286 and 287 decode like 285.
constexpr std::array<uint16_t, 31> kLengthBase = {3,  4,   5,   6,   7,   8,   9,   10,  11, 13, 15,
                                                  17, 19,  23,  27,  31,  35,  43,  51,  59, 67, 83,
                                                  99, 115, 131, 163, 195, 227, 258, 258, 258};
constexpr std::array<uint8_t, 31> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                                  3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0};
constexpr std::array<uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLenOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

// What each symbol of an alphabet decodes to, without its code length.
struct SymbolEntries {
  std::array<uint32_t, 288> LitLen;
  std::array<uint32_t, 32> Dist;
  std::array<uint32_t, 19> CodeLen;
};

SymbolEntries MakeSymbolEntries() {
  SymbolEntries s{};
  for (uint32_t i = 0; i < 256; ++i) s.LitLen[i] = MakeEntry(i, 0, kLiteral);
  s.LitLen[256] = kEndOfBlock;
  for (uint32_t i = 257; i < 288; ++i) {
    s.LitLen[i] = MakeEntry(kLengthBase[i - 257], kLengthExtra[i - 257], 0);
  }
  for (uint32_t i = 0; i < 30; ++i) s.Dist[i] = MakeEntry(kDistBase[i], kDistExtra[i], 0);
  s.Dist[30] = s.Dist[31] = kInvalid;
  for (uint32_t i = 0; i < 19; ++i) s.CodeLen[i] = MakeEntry(i, 0, 0);
  return s;
}

const SymbolEntries& Symbols() {
  static const SymbolEntries symbols = MakeSymbolEntries();
  return symbols;
}

uint32_t ReverseBits(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i, code >>= 1) reversed = reversed << 1 | (code & 1);
  return reversed;
}

// The index bits of a subtable for the codes that share the root prefix of a code of
// the given length: enough to hold every code of that prefix still to be placed.
int SubtableBits(int length, int rootBits, int maxLen, const int* remaining) {
  int bits = length - rootBits;
  int left = 1 << bits;
  while (bits + rootBits < maxLen) {
    left -= remaining[bits + rootBits];
    if (left <= 0) break;
    ++bits;
    left <<= 1;
  }
  return bits;
}

// Builds the decoding table of the canonical code that lengths (n symbols, each 0..15)
// define. Returns the longest code length (0 for a table that decodes nothing), or -1
// when the lengths are not a prefix code: over-subscribed, or incomplete beyond the one
// case deflate allows (a single code of length 1, when allowSingle).
int BuildTable(const uint8_t* lengths, int n, const uint32_t* symbols, int rootBits,
               uint32_t* table, int capacity, bool allowSingle) {
  std::array<int, 16> count{};
  for (int i = 0; i < n; ++i) ++count[lengths[i]];
  int maxLen = 15;
  while (maxLen > 0 && count[maxLen] == 0) --maxLen;
  const int rootSize = 1 << rootBits;
  std::fill(table, table + rootSize, kInvalid);
  if (maxLen == 0) return 0;

  int left = 1;
  for (int len = 1; len <= 15; ++len) {
    left = (left << 1) - count[len];
    if (left < 0) return -1;
  }
  if (left > 0 && !(allowSingle && maxLen == 1)) return -1;

  // Symbols in canonical order: by code length, then by symbol.
  std::array<int, 16> offset{};
  for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + count[len];
  std::array<uint16_t, 320> sorted{};
  for (int s = 0; s < n; ++s) {
    if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  }

  std::array<int, 16> remaining = count;
  int used = rootSize;
  int prefix = -1;
  int subStart = 0;
  int subBits = 0;
  uint32_t code = 0;
  int k = 0;
  for (int len = 1; len <= maxLen; ++len, code <<= 1) {
    for (int c = 0; c < count[len]; ++c, ++code, ++k) {
      const uint32_t entry = symbols[sorted[k]];
      const uint32_t reversed = ReverseBits(code, len);
      if (len <= rootBits) {
        for (uint32_t i = reversed; i < static_cast<uint32_t>(rootSize); i += 1u << len) {
          table[i] = entry | static_cast<uint32_t>(len);
        }
      } else {
        const int p = static_cast<int>(reversed) & (rootSize - 1);
        if (p != prefix) {
          subBits = SubtableBits(len, rootBits, maxLen, remaining.data());
          if (used + (1 << subBits) > capacity) return -1;
          prefix = p;
          subStart = used;
          used += 1 << subBits;
          std::fill(table + subStart, table + used, kInvalid);
          table[p] = MakeEntry(static_cast<uint32_t>(subStart), static_cast<uint32_t>(subBits),
                               kSubtable) |
                     static_cast<uint32_t>(rootBits);
        }
        const uint32_t tail = static_cast<uint32_t>(len - rootBits);
        for (uint32_t i = reversed >> rootBits; i < (1u << subBits); i += 1u << tail) {
          table[subStart + static_cast<int>(i)] = entry | tail;
        }
      }
      --remaining[len];
    }
  }
  return maxLen;
}

// The RFC 1951 fixed codes, built once.
struct FixedTables {
  std::array<uint32_t, 1 << kLitRoot> Lit;
  std::array<uint32_t, 1 << kDistRoot> Dist;
  int LitMaxLen;
  int DistMaxLen;
};

FixedTables MakeFixedTables() {
  FixedTables t{};
  std::array<uint8_t, 288> lit{};
  std::fill(lit.begin(), lit.begin() + 144, 8);
  std::fill(lit.begin() + 144, lit.begin() + 256, 9);
  std::fill(lit.begin() + 256, lit.begin() + 280, 7);
  std::fill(lit.begin() + 280, lit.end(), 8);
  std::array<uint8_t, 32> dist{};
  dist.fill(5);
  t.LitMaxLen = BuildTable(lit.data(), 288, Symbols().LitLen.data(), kLitRoot, t.Lit.data(),
                           static_cast<int>(t.Lit.size()), false);
  t.DistMaxLen = BuildTable(dist.data(), 32, Symbols().Dist.data(), kDistRoot, t.Dist.data(),
                            static_cast<int>(t.Dist.size()), false);
  return t;
}

const FixedTables& Fixed() {
  static const FixedTables tables = MakeFixedTables();
  return tables;
}

uint64_t LoadLittleEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, v >>= 8) swapped = swapped << 8 | (v & 0xFF);
    v = swapped;
  }
  return v;
}

// Copies a match of length bytes from dist bytes back. Overlapping copies repeat the
// pattern, as deflate requires; copies of eight bytes may write up to seven bytes past
// the match, into the window's slack.
inline uint8_t* CopyMatch(uint8_t* out, uint32_t dist, uint32_t length) {
  const uint8_t* src = out - dist;
  uint8_t* const end = out + length;
  if (dist >= 8) {
    do {
      std::memcpy(out, src, 8);
      out += 8;
      src += 8;
    } while (out < end);
  } else if (dist == 1) {
    std::memset(out, *src, length);
  } else {
    do {
      *out++ = *src++;
    } while (out < end);
  }
  return end;
}

}  // namespace

struct TkvFlateDecode::TBuffers {
  std::array<uint8_t, kDecodeEnd + kWindowSlack> Window;
  std::array<uint8_t, kInputSize> Input;
  std::array<uint32_t, kLitCapacity> Lit;
  std::array<uint32_t, kDistCapacity> Dist;
  std::array<uint32_t, kCodeLenCapacity> CodeLen;
};

TkvFlateDecode::TkvFlateDecode(TkvStream* source, const TkvPredictorParams& params)
    : TkvDecode(source) {
  if (params.Predictor == 1) return;
  FPredictor = std::make_unique<TkvStreamPredictor>(
      [this](uint8_t* bytes, int count) { return ReadRaw(bytes, count); }, params.Predictor,
      params.Colors, params.Columns, params.BitsPerComponent);
  if (!FPredictor->IsOK()) FPredictor.reset();
}

TkvFlateDecode::~TkvFlateDecode() = default;

void TkvFlateDecode::Reset() {
  if (!FSource) throw ExInvalidStream();
  if (!FBuffers) {
    // Not cleared: every byte is written before it is read (the history only as far as it was
    // decoded, the tables as far as they are built), and clearing them cost more than
    // inflating a small stream.
    FBuffers = std::make_unique_for_overwrite<TBuffers>();
    FWindow = FBuffers->Window.data();
    FInput = FBuffers->Input.data();
  }
  FReadPos = FOutPos = FHistoryStart = 0;
  FInPos = FInEnd = 0;
  FSourceEnded = false;
  FBitBuf = 0;
  FBitCount = 0;
  FCompressedBlock = false;
  FEndOfBlock = true;
  FEOF = true;
  if (FPredictor) FPredictor->Reset();
  // A counted view (skOther) may be an unlimited window into a content stream whose
  // reader goes on after the image data, so it is read byte by byte as the codes need;
  // stored windows and filter outputs end with their data and are read ahead in blocks.
  FByteWise = FSource->GetKind() == TkvStreamKind::skOther;
  FSource->Reset();

  const int cmf = NextInputByte();
  const int flg = NextInputByte();
  if (cmf < 0 || flg < 0) return;
  if ((cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) return;
  FEOF = false;
}

void TkvFlateDecode::Close() {
  FBuffers.reset();
  FWindow = FInput = nullptr;
  FReadPos = FOutPos = FHistoryStart = 0;
  FInPos = FInEnd = 0;
  FEndOfBlock = FEOF = true;
}

int TkvFlateDecode::GetRawChar() {
  return RawChar();
}

int TkvFlateDecode::PeekChar() {
  if (FPredictor) return FPredictor->PeekChar();
  while (FReadPos >= FOutPos) {
    if (AtEnd()) return -1;
    ReadSome();
  }
  return FWindow[FReadPos];
}

int TkvFlateDecode::Read(uint8_t* bytes, int count) {
  return FPredictor ? FPredictor->Read(bytes, count) : ReadRaw(bytes, count);
}

int TkvFlateDecode::RawChar() {
  while (FReadPos >= FOutPos) {
    if (AtEnd()) return -1;
    ReadSome();
  }
  return FWindow[FReadPos++];
}

int TkvFlateDecode::ReadRaw(uint8_t* bytes, int count) {
  int stored = 0;
  while (stored < count) {
    if (FReadPos >= FOutPos) {
      if (AtEnd()) break;
      ReadSome();
      continue;
    }
    const int n = std::min(count - stored, FOutPos - FReadPos);
    std::memcpy(bytes + stored, FWindow + FReadPos, static_cast<size_t>(n));
    FReadPos += n;
    stored += n;
  }
  return stored;
}

// Decodes into the window until the window is full or the data ends; called only when
// every byte decoded before has been handed out.
void TkvFlateDecode::ReadSome() {
  if (!FSource) throw ExInvalidStream();
  if (FOutPos >= kDecodeEnd) SlideWindow();
  uint8_t* out = FWindow + FOutPos;
  uint8_t* const limit = FWindow + kDecodeEnd;
  while (out < limit && !AtEnd()) {
    if (FEndOfBlock) {
      StartBlock();
    } else {
      out = FCompressedBlock ? InflateCodes(out, limit) : CopyStored(out, limit);
    }
  }
  FOutPos = static_cast<int>(out - FWindow);
}

// Moves the last 32 KB of history to the front of the window.
void TkvFlateDecode::SlideWindow() {
  const int keep = std::min(kWindowSize, FOutPos - FHistoryStart);
  std::memmove(FWindow + kWindowSize - keep, FWindow + FOutPos - keep, static_cast<size_t>(keep));
  FHistoryStart = kWindowSize - keep;
  FOutPos = FReadPos = kWindowSize;
}

// Damaged data: the data ends here; what was decoded before stays readable.
void TkvFlateDecode::Fail() {
  FEndOfBlock = FEOF = true;
}

void TkvFlateDecode::StartBlock() {
  const int header = GetBits(3);
  if (header < 0) return Fail();
  if (header & 1) FEOF = true;
  switch (header >> 1) {
    case 0:
      if (!StartStored()) return Fail();
      FCompressedBlock = false;
      break;
    case 1:
      FLitTable = Fixed().Lit.data();
      FLitMaxLen = Fixed().LitMaxLen;
      FDistTable = Fixed().Dist.data();
      FDistMaxLen = Fixed().DistMaxLen;
      FCompressedBlock = true;
      break;
    case 2:
      if (!ReadDynamicTables()) return Fail();
      FCompressedBlock = true;
      break;
    default:
      return Fail();
  }
  FEndOfBlock = false;
}

// A stored block starts at a byte boundary: the bits left of the current byte are
// dropped, and whole bytes the bit reader holds already are the block's first bytes.
bool TkvFlateDecode::StartStored() {
  DropBits(FBitCount & 7);
  // Clear what the fast path read ahead above the buffered bits: the bytes that follow
  // now come straight from the input.
  FBitBuf &= FBitCount ? ~uint64_t{0} >> (64 - FBitCount) : 0;
  int header[4];
  for (int& b : header) {
    b = StoredByte();
    if (b < 0) return false;
  }
  // NLEN (header[2..3]) is not checked.
  FBlockLen = header[0] | header[1] << 8;
  return true;
}

uint8_t* TkvFlateDecode::CopyStored(uint8_t* out, uint8_t* limit) {
  while (FBlockLen > 0 && FBitCount >= 8 && out < limit) {
    *out++ = static_cast<uint8_t>(FBitBuf);
    DropBits(8);
    --FBlockLen;
  }
  while (FBlockLen > 0 && out < limit) {
    if (FInPos >= FInEnd && !FillInput()) {
      Fail();
      return out;
    }
    const int n = std::min({FBlockLen, static_cast<int>(limit - out), FInEnd - FInPos});
    std::memcpy(out, FInput + FInPos, static_cast<size_t>(n));
    out += n;
    FInPos += n;
    FBlockLen -= n;
  }
  if (FBlockLen == 0) FEndOfBlock = true;
  return out;
}

bool TkvFlateDecode::ReadDynamicTables() {
  const int hlit = GetBits(5);
  const int hdist = GetBits(5);
  const int hclen = GetBits(4);
  if (hlit < 0 || hdist < 0 || hclen < 0) return false;
  const int litCount = hlit + 257;
  const int distCount = hdist + 1;
  if (distCount > 30) return false;

  std::array<uint8_t, 19> codeLenLengths{};
  for (int i = 0; i < hclen + 4; ++i) {
    const int len = GetBits(3);
    if (len < 0) return false;
    codeLenLengths[kCodeLenOrder[i]] = static_cast<uint8_t>(len);
  }
  uint32_t* codeLenTable = FBuffers->CodeLen.data();
  const int codeLenMax = BuildTable(codeLenLengths.data(), 19, Symbols().CodeLen.data(),
                                    kCodeLenRoot, codeLenTable, kCodeLenCapacity, false);
  if (codeLenMax <= 0) return false;

  std::array<uint8_t, 288 + 32> lengths{};
  const int total = litCount + distCount;
  int previous = 0;
  for (int n = 0; n < total;) {
    const uint32_t e = DecodeSymbol(codeLenTable, kCodeLenRoot, codeLenMax);
    if (e & kInvalid) return false;
    const int symbol = static_cast<int>(EntryValue(e));
    if (symbol < 16) {
      lengths[n++] = static_cast<uint8_t>(symbol);
      previous = symbol;
      continue;
    }
    // 16 repeats the previous length 3-6 times, 17 and 18 write 3-10 and 11-138 zeros.
    const int extra = GetBits(symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    if (extra < 0) return false;
    const int repeat = extra + (symbol == 18 ? 11 : 3);
    if (symbol != 16) previous = 0;
    if (n + repeat > total) return false;
    std::fill_n(lengths.begin() + n, repeat, static_cast<uint8_t>(previous));
    n += repeat;
  }
  // A block whose end code has no code could never end.
  if (lengths[256] == 0) return false;

  FLitMaxLen = BuildTable(lengths.data(), litCount, Symbols().LitLen.data(), kLitRoot,
                          FBuffers->Lit.data(), kLitCapacity, true);
  FDistMaxLen = BuildTable(lengths.data() + litCount, distCount, Symbols().Dist.data(), kDistRoot,
                           FBuffers->Dist.data(), kDistCapacity, true);
  if (FLitMaxLen < 0 || FDistMaxLen < 0) return false;
  FLitTable = FBuffers->Lit.data();
  FDistTable = FBuffers->Dist.data();
  return true;
}

// Decodes literal/length and distance codes until the block ends, the window is full
// or the data fails. The fast path runs while eight input bytes are at hand; the last
// few bytes of the data go through the careful path symbol by symbol.
uint8_t* TkvFlateDecode::InflateCodes(uint8_t* out, uint8_t* limit) {
  while (out < limit && !FEndOfBlock) {
    if (FInEnd - FInPos < 8) TopUpInput();
    out = FInEnd - FInPos >= 8 ? InflateFast(out, limit) : InflateSymbol(out);
  }
  return out;
}

uint8_t* TkvFlateDecode::InflateFast(uint8_t* out, uint8_t* limit) {
  uint64_t bits = FBitBuf;
  uint32_t count = static_cast<uint32_t>(FBitCount);
  const uint8_t* in = FInput + FInPos;
  const uint8_t* const inLast = FInput + FInEnd - 8;
  const uint8_t* const history = FWindow + FHistoryStart;
  const uint32_t* const lit = FLitTable;
  const uint32_t* const dist = FDistTable;
  constexpr uint32_t litMask = (1u << kLitRoot) - 1;
  constexpr uint32_t distMask = (1u << kDistRoot) - 1;

  while (out < limit && in <= inLast) {
    // Refill to at least 56 bits; a symbol with its distance takes at most 48.
    bits |= LoadLittleEndian64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;

    uint32_t e = lit[bits & litMask];
    if (e & kSubtable) {
      bits >>= kLitRoot;
      count -= kLitRoot;
      e = lit[EntryValue(e) + LowBits(bits, EntryExtra(e))];
    }
    if (e & kLiteral) {
      bits >>= EntryLength(e);
      count -= EntryLength(e);
      *out++ = static_cast<uint8_t>(EntryValue(e));
      continue;
    }
    if (e & (kEndOfBlock | kInvalid)) {
      if (e & kInvalid) {
        Fail();
      } else {
        bits >>= EntryLength(e);
        count -= EntryLength(e);
        FEndOfBlock = true;
      }
      break;
    }
    bits >>= EntryLength(e);
    count -= EntryLength(e);
    const uint32_t length = EntryValue(e) + LowBits(bits, EntryExtra(e));
    bits >>= EntryExtra(e);
    count -= EntryExtra(e);

    e = dist[bits & distMask];
    if (e & kSubtable) {
      bits >>= kDistRoot;
      count -= kDistRoot;
      e = dist[EntryValue(e) + LowBits(bits, EntryExtra(e))];
    }
    if (e & kInvalid) {
      Fail();
      break;
    }
    bits >>= EntryLength(e);
    count -= EntryLength(e);
    const uint32_t distance = EntryValue(e) + LowBits(bits, EntryExtra(e));
    bits >>= EntryExtra(e);
    count -= EntryExtra(e);
    if (distance > static_cast<uint32_t>(out - history)) {
      Fail();
      break;
    }
    out = CopyMatch(out, distance, length);
  }
  FBitBuf = bits;
  FBitCount = static_cast<int>(count);
  FInPos = static_cast<int>(in - FInput);
  return out;
}

// One literal/length symbol (with its distance) the careful way, for the end of the
// data, where every bit is read as it is needed.
uint8_t* TkvFlateDecode::InflateSymbol(uint8_t* out) {
  uint32_t e = DecodeSymbol(FLitTable, kLitRoot, FLitMaxLen);
  if (e & kInvalid) {
    Fail();
    return out;
  }
  if (e & kLiteral) {
    *out++ = static_cast<uint8_t>(EntryValue(e));
    return out;
  }
  if (e & kEndOfBlock) {
    FEndOfBlock = true;
    return out;
  }
  const int lengthExtra = GetBits(static_cast<int>(EntryExtra(e)));
  const uint32_t length = EntryValue(e) + static_cast<uint32_t>(lengthExtra);
  e = DecodeSymbol(FDistTable, kDistRoot, FDistMaxLen);
  if (lengthExtra < 0 || (e & kInvalid)) {
    Fail();
    return out;
  }
  const int distExtra = GetBits(static_cast<int>(EntryExtra(e)));
  const uint32_t distance = EntryValue(e) + static_cast<uint32_t>(distExtra);
  if (distExtra < 0 || distance > static_cast<uint32_t>(out - (FWindow + FHistoryStart))) {
    Fail();
    return out;
  }
  return CopyMatch(out, distance, length);
}

// Looks one symbol up in table. With the end of the input near, it settles for the bits
// there are when they hold a whole code. Returns the entry, or kInvalid.
uint32_t TkvFlateDecode::DecodeSymbol(const uint32_t* table, int rootBits, int maxLen) {
  while (FBitCount < maxLen) {
    const int b = NextInputByte();
    if (b < 0) break;
    FBitBuf |= uint64_t(b) << FBitCount;
    FBitCount += 8;
  }
  if (FBitCount == 0) return kInvalid;
  uint32_t e = table[FBitBuf & ((1u << rootBits) - 1)];
  int length = 0;
  if (e & kSubtable) {
    length = rootBits;
    e = table[EntryValue(e) + LowBits(FBitBuf >> rootBits, EntryExtra(e))];
  }
  length += static_cast<int>(EntryLength(e));
  if ((e & kInvalid) || length > FBitCount) return kInvalid;
  DropBits(length);
  return e;
}

bool TkvFlateDecode::NeedBits(int n) {
  while (FBitCount < n) {
    const int b = NextInputByte();
    if (b < 0) return false;
    FBitBuf |= uint64_t(b) << FBitCount;
    FBitCount += 8;
  }
  return true;
}

// The next n bits (0..16), or -1 at the end of the data.
int TkvFlateDecode::GetBits(int n) {
  if (!NeedBits(n)) return -1;
  const int value = static_cast<int>(LowBits(FBitBuf, static_cast<uint32_t>(n)));
  DropBits(n);
  return value;
}

void TkvFlateDecode::DropBits(int n) {
  FBitBuf >>= n;
  FBitCount -= n;
}

// The next byte of a stored block's header or data, from the bit reader while it holds
// whole bytes, then from the input.
int TkvFlateDecode::StoredByte() {
  if (FBitCount < 8) return NextInputByte();
  const int b = static_cast<int>(FBitBuf & 0xFF);
  DropBits(8);
  return b;
}

int TkvFlateDecode::NextInputByte() {
  if (FInPos >= FInEnd && !FillInput()) return -1;
  return FInput[FInPos++];
}

// Refills the used-up input buffer; false at the end of the source.
bool TkvFlateDecode::FillInput() {
  FInPos = FInEnd = 0;
  if (FSourceEnded) return false;
  if (FByteWise) {
    const int c = FSource->GetChar();
    if (c < 0) {
      FSourceEnded = true;
      return false;
    }
    FInput[0] = static_cast<uint8_t>(c);
    FInEnd = 1;
    return true;
  }
  const int n = FSource->ReadBuffer(FInput, kInputSize);
  if (n <= 0) {
    FSourceEnded = true;
    return false;
  }
  FInEnd = n;
  return true;
}

// Keeps the fast path fed: moves the unused tail of the input to the front and reads
// more behind it.
void TkvFlateDecode::TopUpInput() {
  if (FSourceEnded || FByteWise) return;
  const int rest = FInEnd - FInPos;
  std::memmove(FInput, FInput + FInPos, static_cast<size_t>(rest));
  FInPos = 0;
  FInEnd = rest;
  const int n = FSource->ReadBuffer(FInput + rest, kInputSize - rest);
  if (n <= 0) {
    FSourceEnded = true;
  } else {
    FInEnd += n;
  }
}
