#include "filters/CCITTDecode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "filters/CCITTCodes.h"
#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

constexpr int kEOLBits = 12;
constexpr int kEOL = 1;  // 000000000001
// No code of any table starts with this many 0 bits: where they stand, there is fill or
// an EOL.
constexpr int kNoCodeZeros = 8;
// Declared widths at or beyond this are taken as the largest the decoder accepts.
constexpr int kMaxColumns = 2147483643;
// A run made of endless make-up codes stops growing here; it is cut to Columns anyway.
constexpr int64_t kRunCap = std::numeric_limits<int32_t>::max();

TkvCCITTParams Sanitised(TkvCCITTParams params) {
  params.Columns = std::clamp(params.Columns, 1, kMaxColumns);
  return params;
}

}  // namespace

TkvCCITTDecode::TkvCCITTDecode(TkvStream* source, const TkvCCITTParams& params)
    : TkvDecode(source), FParams(Sanitised(params)), FBits(source) {
  InitState();
}

void TkvCCITTDecode::InitState() {
  FBits.Clear();
  FRow = 0;
  FTwoDim = FParams.K < 0;
  FStarted = false;
  FEnded = false;
  FUsesEOL = FParams.EndOfLine;
  // The reference line of the first row is an imaginary all-white row.
  FCoding.assign(1, FParams.Columns);
  FRef.clear();
  FRowBit = FParams.Columns;
  FRunIndex = 0;
  FLookAhead = -1;
}

void TkvCCITTDecode::Reset() {
  if (!FSource) throw ExInvalidStream();
  FSource->Reset();
  InitState();
}

int TkvCCITTDecode::PeekChar() {
  if (FLookAhead < 0) {
    uint8_t byte;
    if (Produce(&byte, 1) == 1) FLookAhead = byte;
  }
  return FLookAhead;
}

int TkvCCITTDecode::GetChar() {
  const int c = PeekChar();
  FLookAhead = -1;
  return c;
}

int TkvCCITTDecode::Read(uint8_t* bytes, int count) {
  if (count <= 0) return 0;
  int stored = 0;
  if (FLookAhead >= 0) {
    bytes[stored++] = static_cast<uint8_t>(FLookAhead);
    FLookAhead = -1;
  }
  return stored + Produce(bytes + stored, count - stored);
}

int TkvCCITTDecode::Produce(uint8_t* bytes, int count) {
  if (!FSource) throw ExInvalidStream();
  if (!FStarted) StartData();
  int stored = 0;
  while (stored < count) {
    if (FRowBit >= FParams.Columns && !NextRow()) break;
    stored += EmitRowBytes(bytes + stored, count - stored);
  }
  if (FParams.BlackIs1) {
    for (int i = 0; i < stored; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
  }
  return stored;
}

// Turns the next bytes of the current row (as many as fit into count) into bits: the
// window is cleared to black and the white runs that cross it are painted in.
int TkvCCITTDecode::EmitRowBytes(uint8_t* bytes, int count) {
  const int64_t first = FRowBit;  // always on a byte boundary
  const int n = static_cast<int>(std::min<int64_t>((FParams.Columns - first + 7) / 8, count));
  const int64_t last = std::min<int64_t>(first + int64_t{8} * n, FParams.Columns);
  std::memset(bytes, 0, n);
  for (;;) {
    const int64_t runStart = FRunIndex == 0 ? 0 : FCoding[FRunIndex - 1];
    if (runStart >= last) break;
    const int64_t runEnd = FCoding[FRunIndex];
    if (FRunIndex % 2 == 0) {
      PaintWhite(bytes, std::max(runStart, first) - first, std::min(runEnd, last) - first);
    }
    if (runEnd > last) break;
    ++FRunIndex;
  }
  FRowBit = last;
  return n;
}

// Sets bits from..to-1 of bytes, most significant bit first.
void TkvCCITTDecode::PaintWhite(uint8_t* bytes, int64_t from, int64_t to) {
  if (from >= to) return;
  const int64_t head = from / 8;
  const int64_t tail = (to - 1) / 8;
  const unsigned headMask = 0xFFu >> (from % 8);
  const unsigned tailMask = (0xFF00u >> ((to - 1) % 8 + 1)) & 0xFFu;
  if (head == tail) {
    bytes[head] |= static_cast<uint8_t>(headMask & tailMask);
    return;
  }
  bytes[head] |= static_cast<uint8_t>(headMask);
  std::memset(bytes + head + 1, 0xFF, tail - head - 1);
  bytes[tail] |= static_cast<uint8_t>(tailMask);
}

// The data may start with fill bits and an EOL; mixed data then tags the first row.
void TkvCCITTDecode::StartData() {
  FStarted = true;
  bool gotEOL = false;
  if (!SkipFillAndEOL(gotEOL) || (FParams.K > 0 && !ReadTag())) FEnded = true;
  FUsesEOL = FUsesEOL || gotEOL;
}

bool TkvCCITTDecode::NextRow() {
  if (FEnded) return false;
  MakeReferenceLine();
  RowStatus status = DecodeRow();
  // Fill or an EOL where a row should start is skipped; an EOL there follows another one
  // (or starts the data), which with EndOfBlock marks the end of the block.
  while (status == RowStatus::LeadingEOL) {
    bool gotEOL = false;
    if (!SkipFillAndEOL(gotEOL) || (gotEOL && FParams.EndOfBlock) ||
        (gotEOL && FParams.K > 0 && !ReadTag())) {
      status = RowStatus::EndOfData;
    } else {
      status = DecodeRow();
    }
  }
  if (status == RowStatus::EndOfData) {
    FEnded = true;
    return false;
  }
  FinishRow(status == RowStatus::Damaged);
  FRowBit = 0;
  FRunIndex = 0;
  return true;
}

TkvCCITTDecode::RowStatus TkvCCITTDecode::DecodeRow() {
  FCoding.clear();
  return FTwoDim ? DecodeTwoDimRow() : DecodeOneDimRow();
}

// Alternating white and black runs from the left edge until the row is full.
TkvCCITTDecode::RowStatus TkvCCITTDecode::DecodeOneDimRow() {
  const int64_t columns = FParams.Columns;
  int64_t a0 = 0;
  bool damaged = false;
  while (a0 < columns) {
    const int64_t run = ReadRun(FCoding.size() % 2 == 0);
    if (run == kEndOfData) return RowStatus::EndOfData;
    if (run == kBadCode) {
      damaged = true;
      const BadCodeAction action = HandleBadCode(!FCoding.empty());
      if (action == BadCodeAction::LeadingEOL) return RowStatus::LeadingEOL;
      if (action == BadCodeAction::CutRow) break;
      continue;
    }
    // A run that overshoots the row is cut at its end.
    if (a0 + run > columns) damaged = true;
    a0 = std::min(a0 + run, columns);
    AddChange(a0);
  }
  CloseCodingLine();
  return damaged ? RowStatus::Damaged : RowStatus::Complete;
}

// Codes relative to the reference line. a0 starts on an imaginary white element just
// before the first pixel; b1 is the first changing element of the reference line right
// of a0 whose colour is the opposite of a0's, b2 the next one.
TkvCCITTDecode::RowStatus TkvCCITTDecode::DecodeTwoDimRow() {
  const int64_t columns = FParams.Columns;
  int64_t a0 = -1;
  size_t firstRight = 0;  // the first reference element right of a0
  bool damaged = false;
  while (a0 < columns) {
    // a0 stays below Columns here, so the sentinels stop the search and b2 exists.
    while (FRef[firstRight] <= a0) ++firstRight;
    // Even elements turn black, odd ones white; a0 is white after an even count.
    const size_t b1Index = firstRight + ((firstRight ^ FCoding.size()) & 1);
    const int mode = ReadMode();
    if (mode == kEndOfData) return RowStatus::EndOfData;
    const Outcome outcome =
        mode == kBadCode ? Outcome::BadCode : ApplyMode(mode, FRef[b1Index], FRef[b1Index + 1], a0);
    if (outcome == Outcome::EndOfData) return RowStatus::EndOfData;
    if (outcome == Outcome::BadCode) {
      damaged = true;
      const BadCodeAction action = HandleBadCode(a0 >= 0);
      if (action == BadCodeAction::LeadingEOL) return RowStatus::LeadingEOL;
      if (action == BadCodeAction::CutRow) break;
    }
  }
  CloseCodingLine();
  return damaged ? RowStatus::Damaged : RowStatus::Complete;
}

TkvCCITTDecode::Outcome TkvCCITTDecode::ApplyMode(int mode, int64_t b1, int64_t b2, int64_t& a0) {
  const int64_t columns = FParams.Columns;
  switch (mode) {
    case kPass:
      // Nothing left to pass once b1 is at the end of the row.
      if (b1 < columns) a0 = b2;
      return Outcome::Applied;
    case kHorizontal:
      return ApplyHorizontal(a0);
    default: {
      const int64_t a1 = b1 + (mode - kV0);
      // A left shift that would not move right of a0 cannot be applied; it is ignored.
      if (a1 <= a0) return Outcome::Applied;
      a0 = std::min(a1, columns);
      AddChange(a0);
      return Outcome::Applied;
    }
  }
}

// Two runs from a0: one of a0's colour, then one of the other colour.
TkvCCITTDecode::Outcome TkvCCITTDecode::ApplyHorizontal(int64_t& a0) {
  const bool white = FCoding.size() % 2 == 0;
  const int64_t first = ReadRun(white);
  if (first < 0) return first == kEndOfData ? Outcome::EndOfData : Outcome::BadCode;
  const int64_t second = ReadRun(!white);
  if (second < 0) return second == kEndOfData ? Outcome::EndOfData : Outcome::BadCode;
  if (first == 0 && second == 0) return Outcome::Applied;
  const int64_t columns = FParams.Columns;
  const int64_t a1 = std::min(std::max<int64_t>(a0, 0) + first, columns);
  AddChange(a1);
  a0 = a1;
  if (a1 < columns) {
    a0 = std::min(a1 + second, columns);
    AddChange(a0);
  }
  return Outcome::Applied;
}

// A code that is in no table. Zeros where no code starts are fill or an EOL: when nothing
// of the row was decoded yet, they stand where a row should start; otherwise the row was
// cut short and ends there. Anything else is skipped one bit at a time.
TkvCCITTDecode::BadCodeAction TkvCCITTDecode::HandleBadCode(bool rowStarted) {
  if (FBits.Has(kNoCodeZeros) && FBits.Peek(kNoCodeZeros) == 0) {
    return rowStarted ? BadCodeAction::CutRow : BadCodeAction::LeadingEOL;
  }
  FBits.Skip(1);
  return BadCodeAction::Skipped;
}

// One run length: make-up codes, if any, then a terminating code.
int64_t TkvCCITTDecode::ReadRun(bool white) {
  const int width = white ? CCITTCodes::kWhiteBits : CCITTCodes::kBlackBits;
  int64_t run = 0;
  for (;;) {
    const int bits = FBits.Peek(width);
    if (bits < 0) return kEndOfData;
    const TkvCCITTCode& code = white ? CCITTCodes::kWhiteRuns[bits] : CCITTCodes::kBlackRuns[bits];
    if (code.Bits == 0) return kBadCode;
    FBits.Skip(code.Bits);
    run = std::min(run + code.Value, kRunCap);
    if (code.Value < 64) return run;
  }
}

int TkvCCITTDecode::ReadMode() {
  const int bits = FBits.Peek(CCITTCodes::kModeBits);
  if (bits < 0) return kEndOfData;
  const TkvCCITTCode& code = CCITTCodes::kModes[bits];
  if (code.Bits == 0) return kBadCode;
  FBits.Skip(code.Bits);
  return code.Value;
}

// The finished row becomes the reference line, its end followed by three Columns: enough
// for b1 and b2 to exist whatever a0 is.
void TkvCCITTDecode::MakeReferenceLine() {
  std::swap(FRef, FCoding);
  while (!FRef.empty() && FRef.back() >= FParams.Columns) FRef.pop_back();
  FRef.insert(FRef.end(), 3, FParams.Columns);
  FCoding.clear();
}

// Adds a change of colour. A change at the position of the previous one makes a run of
// length 0: the two cancel, which keeps the elements strictly increasing (at most
// Columns + 1 of them) and the colour that the count of elements stands for unchanged.
void TkvCCITTDecode::AddChange(int64_t position) {
  if (!FCoding.empty() && FCoding.back() == position) {
    FCoding.pop_back();
  } else {
    FCoding.push_back(static_cast<int32_t>(position));
  }
}

// A row always ends with Columns; a row cut short keeps its last colour to the end.
void TkvCCITTDecode::CloseCodingLine() {
  if (FCoding.empty() || FCoding.back() < FParams.Columns) FCoding.push_back(FParams.Columns);
}

// What follows a row: alignment, fill and EOL, the tag of the next row, the end of the
// block, and after a damaged row the search for the next EOL.
void TkvCCITTDecode::FinishRow(bool damaged) {
  bool gotEOL = false;
  if (FParams.EncodedByteAlign) {
    gotEOL = FUsesEOL && TakeEOLEndingOnByte();
    // Between rows with EOLs only fill is dropped: bits that are not 0 mean that a damaged
    // row did not end here, and the search for the EOL needs them.
    if (!gotEOL && (!FUsesEOL || FBits.RestOfByteIsZero())) FBits.AlignToByte();
  }
  if (!FParams.EndOfBlock && int64_t{FRow} + 1 == FParams.Rows) {
    FEnded = true;
  } else if ((!gotEOL && !SkipFillAndEOL(gotEOL)) || (FParams.K > 0 && !ReadTag())) {
    FEnded = true;
  } else if (FParams.EndOfBlock && gotEOL && FBits.Peek(kEOLBits) == kEOL) {
    ConsumeEndOfBlock();
    FEnded = true;
  } else if (damaged && FParams.EndOfLine && !gotEOL && !ResyncOnEOL()) {
    // An EOL right after the row means the next row starts in step; only a row that did
    // not end at one needs the search.
    FEnded = true;
  }
  ++FRow;
}

// Byte-aligned data with EOLs puts its fill before each EOL so that the EOL ends on a
// byte boundary and the next row starts on one; such an EOL may begin inside the row's
// last byte, where aligning first would cut it. Takes the fill and that EOL (or what a
// damaged row left of it, as SkipFillAndEOL does) when they come next; otherwise consumes
// nothing and returns false.
bool TkvCCITTDecode::TakeEOLEndingOnByte() {
  constexpr int kWindow = 24;
  const int bits = FBits.Peek(kWindow);
  if (bits <= 0) return false;
  const int eolEnd = std::countl_zero(static_cast<uint32_t>(bits)) - (32 - kWindow) + 1;
  if (eolEnd <= kNoCodeZeros || !FBits.EndsOnByte(eolEnd)) return false;
  FBits.Skip(eolEnd);
  return true;
}

// Skips zero bits while the next 12 are all 0, then consumes an EOL if one follows: eleven
// 0 bits and a 1, or, as no code starts with eight 0 bits, what is left of an EOL whose
// first bits a damaged row ran into. False at the end of the data.
bool TkvCCITTDecode::SkipFillAndEOL(bool& gotEOL) {
  int bits;
  while ((bits = FBits.Peek(kEOLBits)) == 0) FBits.Skip(1);
  if (bits < 0) return false;
  gotEOL = bits < (1 << (kEOLBits - kNoCodeZeros));
  if (gotEOL) FBits.Skip(std::countl_zero(static_cast<uint32_t>(bits)) - (32 - kEOLBits) + 1);
  return true;
}

// The bit after an EOL in mixed data: 1 for a one-dimensional row, 0 for a
// two-dimensional one. False at the end of the data.
bool TkvCCITTDecode::ReadTag() {
  const int tag = FBits.Peek(1);
  if (tag < 0) return false;
  FBits.Skip(1);
  FTwoDim = tag == 0;
  return true;
}

// The second EOL of an end-of-block pattern is next. Group 4 ends with two EOLs (EOFB);
// Group 3 ends with six (RTC), each followed by a tag bit in mixed data.
void TkvCCITTDecode::ConsumeEndOfBlock() {
  FBits.Skip(kEOLBits);
  if (FParams.K < 0) return;
  const int tagBits = FParams.K > 0 ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    FBits.Skip(tagBits);
    if (FBits.Peek(kEOLBits) != kEOL) return;
    FBits.Skip(kEOLBits);
  }
  FBits.Skip(tagBits);
}

// Skips bits one at a time up to the next EOL and consumes it, with the tag bit of mixed
// data. False at the end of the data.
bool TkvCCITTDecode::ResyncOnEOL() {
  for (;;) {
    const int bits = FBits.Peek(kEOLBits + 1);
    if (bits < 0) return false;
    if ((bits >> 1) == kEOL) break;
    FBits.Skip(1);
  }
  FBits.Skip(kEOLBits);
  return FParams.K <= 0 || ReadTag();
}
