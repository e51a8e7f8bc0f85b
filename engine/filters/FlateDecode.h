#pragma once

#include <cstdint>
#include <memory>

#include "filters/Predictor.h"
#include "filters/PredictorParams.h"
#include "streams/DecodeIntf.h"

// The engine's inflater for zlib data (RFC 1950 around RFC 1951 deflate data), built for
// the pull model: it decodes a run of bytes into its window only when the reader has
// taken everything decoded before. Damaged data ends the decoded data (-1); nothing in
// the data raises. An optional predictor post-processes the output.
class TkvFlateDecode final : public TkvDecode {
 public:
  TkvFlateDecode(TkvStream* source, const TkvPredictorParams& params);
  ~TkvFlateDecode() override;

  int PeekChar() override;
  // Inline, so that the stream's GetChar hands out a decoded byte without another call.
  int GetChar() override {
    if (FPredictor) return FPredictor->GetChar();
    if (FReadPos < FOutPos) return FWindow[FReadPos++];
    return RawChar();
  }
  // The inflated byte before the predictor, whether or not one is attached.
  int GetRawChar() override;
  // Re-reads the zlib header; a header this decoder cannot read leaves the data empty.
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;
  // Ends a read pass: the window and tables are freed until the next Reset, so that
  // stream objects kept in a document's cache do not each hold them.
  void Close();

  bool HasPredictor() const { return FPredictor != nullptr; }

 private:
  struct TBuffers;

  bool AtEnd() const { return FEndOfBlock && FEOF; }
  int RawChar();
  int ReadRaw(uint8_t* bytes, int count);
  void ReadSome();
  void SlideWindow();
  void Fail();

  void StartBlock();
  bool StartStored();
  bool ReadDynamicTables();
  uint8_t* CopyStored(uint8_t* out, uint8_t* limit);
  uint8_t* InflateCodes(uint8_t* out, uint8_t* limit);
  uint8_t* InflateFast(uint8_t* out, uint8_t* limit);
  uint8_t* InflateSymbol(uint8_t* out);

  int NextInputByte();
  bool FillInput();
  void TopUpInput();
  bool NeedBits(int n);
  int GetBits(int n);
  void DropBits(int n);
  int StoredByte();
  uint32_t DecodeSymbol(const uint32_t* table, int rootBits, int maxLen);

  std::unique_ptr<TkvStreamPredictor> FPredictor;
  std::unique_ptr<TBuffers> FBuffers;
  // Decoded bytes: history and output at once. Bytes [FReadPos, FOutPos) wait to be
  // handed out; [FHistoryStart, FOutPos) may be referred back to.
  uint8_t* FWindow = nullptr;
  int FReadPos = 0;
  int FOutPos = 0;
  int FHistoryStart = 0;
  // Compressed bytes read ahead from the source, [FInPos, FInEnd) not yet used.
  uint8_t* FInput = nullptr;
  int FInPos = 0;
  int FInEnd = 0;
  bool FSourceEnded = false;
  bool FByteWise = false;
  // Bit reader: bits leave from the low end.
  uint64_t FBitBuf = 0;
  int FBitCount = 0;
  // The current block.
  const uint32_t* FLitTable = nullptr;
  const uint32_t* FDistTable = nullptr;
  int FLitMaxLen = 0;
  int FDistMaxLen = 0;
  bool FCompressedBlock = false;
  int FBlockLen = 0;
  bool FEndOfBlock = true;
  // Set by the final block's header (and at the end of the data).
  bool FEOF = true;
};
