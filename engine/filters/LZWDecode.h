#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "filters/Predictor.h"
#include "filters/PredictorParams.h"
#include "streams/ByteRun.h"
#include "streams/DecodeIntf.h"

// Decodes LZW data (variable-width codes of 9 to 12 bits, most significant bit first,
// with the clear code 256 and the end code 257), one string at a time as the reader
// asks. Codes the table cannot explain end the data; nothing in the data raises.
class TkvLZWDecode : public TkvDecode {
 public:
  // earlyChange 1 (the default) widens the codes one code early; 0 does not.
  TkvLZWDecode(TkvStream* source, const TkvPredictorParams& params, int earlyChange);

  int PeekChar() override;
  int GetChar() override;
  // The decoded byte before the predictor.
  int GetRawChar() override;
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;

  bool HasPredictor() const { return FPredictor != nullptr; }

 private:
  // Codes are 12 bits at most; a table that has reached 4096 entries takes no more.
  static constexpr int kMaxCodes = 4096;
  static constexpr int kTableSize = 4097;

  // A string of the table: its length, the code of the string without its last byte,
  // and that last byte.
  struct TEntry {
    uint16_t Length;
    uint16_t Head;
    uint8_t Tail;
  };

  void ClearTable();
  int ReadCode();
  bool NextString();
  int ExpandEntry(int code);
  void AddEntry(int previousLength);
  int RawChar();
  int ReadRaw(uint8_t* bytes, int count);

  int FEarlyChange;
  std::unique_ptr<TkvStreamPredictor> FPredictor;
  bool FEOF = true;
  uint32_t FInputBuf = 0;
  int FInputBits = 0;
  int FNextCode = 258;
  int FNextBits = 9;
  std::array<TEntry, kTableSize> FTable{};
  // The current string; FRun holds what is still to hand out.
  std::array<uint8_t, kTableSize> FSeqBuf{};
  int FSeqLength = 0;
  TkvByteRun FRun;
  int FPrevCode = 0;
  uint8_t FNewChar = 0;
  // Set by a clear: the first code after it adds no entry.
  bool FFirst = true;
};
