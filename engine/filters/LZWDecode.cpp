#include "filters/LZWDecode.h"

#include "streams/Stream.h"
#include "streams/StreamExceptions.h"

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;

}  // namespace

TkvLZWDecode::TkvLZWDecode(TkvStream* source, const TkvPredictorParams& params, int earlyChange)
    : TkvDecode(source), FEarlyChange(earlyChange) {
  if (params.Predictor == 1) return;
  FPredictor = std::make_unique<TkvStreamPredictor>(
      [this](uint8_t* bytes, int count) { return ReadRaw(bytes, count); }, params.Predictor,
      params.Colors, params.Columns, params.BitsPerComponent);
  if (!FPredictor->IsOK()) FPredictor.reset();
}

void TkvLZWDecode::Reset() {
  if (!FSource) throw ExInvalidStream();
  ClearTable();
  FInputBuf = 0;
  FInputBits = 0;
  FEOF = false;
  if (FPredictor) FPredictor->Reset();
  FSource->Reset();
}

void TkvLZWDecode::ClearTable() {
  FNextCode = 258;
  FNextBits = 9;
  FSeqLength = 0;
  FRun.Clear();
  FFirst = true;
}

int TkvLZWDecode::GetChar() {
  return FPredictor ? FPredictor->GetChar() : RawChar();
}

int TkvLZWDecode::GetRawChar() {
  return RawChar();
}

int TkvLZWDecode::PeekChar() {
  if (FPredictor) return FPredictor->PeekChar();
  return FRun.Peek([this] { return !FEOF && NextString(); });
}

int TkvLZWDecode::Read(uint8_t* bytes, int count) {
  return FPredictor ? FPredictor->Read(bytes, count) : ReadRaw(bytes, count);
}

int TkvLZWDecode::RawChar() {
  return FRun.Get([this] { return !FEOF && NextString(); });
}

int TkvLZWDecode::ReadRaw(uint8_t* bytes, int count) {
  return FRun.Read(bytes, count, [this] { return !FEOF && NextString(); });
}

// The next FNextBits-wide code, or -1 at the end of the source.
int TkvLZWDecode::ReadCode() {
  while (FInputBits < FNextBits) {
    const int c = FSource->GetChar();
    if (c < 0) return -1;
    FInputBuf = FInputBuf << 8 | static_cast<uint32_t>(c);
    FInputBits += 8;
  }
  FInputBits -= FNextBits;
  return static_cast<int>((FInputBuf >> FInputBits) & ((1u << FNextBits) - 1));
}

// Decodes the next code into the current string; false at the end of the data.
bool TkvLZWDecode::NextString() {
  int code = ReadCode();
  while (code == kClearCode) {
    ClearTable();
    code = ReadCode();
  }
  if (code < 0 || code == kEndCode) {
    FEOF = true;
    return false;
  }
  const int previousLength = FSeqLength;
  if (code < 256) {
    FSeqBuf[0] = static_cast<uint8_t>(code);
    FSeqLength = 1;
  } else if (code < FNextCode) {
    FSeqLength = ExpandEntry(code);
  } else if (code == FNextCode && !FFirst && previousLength < kTableSize) {
    // The string being defined: the previous one followed by its own first byte, which
    // the buffer still holds.
    FSeqBuf[previousLength] = FNewChar;
    FSeqLength = previousLength + 1;
  } else {
    FEOF = true;
    return false;
  }
  FNewChar = FSeqBuf[0];
  if (FFirst) {
    FFirst = false;
  } else {
    AddEntry(previousLength);
  }
  FPrevCode = code;
  FRun.Hold(FSeqBuf.data(), FSeqLength);
  return true;
}

// Writes the string of a table code into the buffer, back to front; returns its length.
int TkvLZWDecode::ExpandEntry(int code) {
  const int length = FTable[code].Length;
  int c = code;
  for (int i = length - 1; i > 0; --i) {
    FSeqBuf[i] = FTable[c].Tail;
    c = FTable[c].Head;
  }
  FSeqBuf[0] = static_cast<uint8_t>(c);
  return length;
}

// Adds the previous string followed by the current string's first byte. A full table
// takes no more entries: codes are 12 bits at most, and without a clear code the data
// goes on with the table as it stands.
void TkvLZWDecode::AddEntry(int previousLength) {
  if (FNextCode >= kMaxCodes) return;
  FTable[FNextCode] = {static_cast<uint16_t>(previousLength + 1), static_cast<uint16_t>(FPrevCode),
                       FNewChar};
  ++FNextCode;
  const int64_t reach = int64_t{FNextCode} + FEarlyChange;
  FNextBits = reach >= 2048 ? 12 : reach >= 1024 ? 11 : reach >= 512 ? 10 : 9;
}
