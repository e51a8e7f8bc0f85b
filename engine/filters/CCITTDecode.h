#pragma once

#include <cstdint>
#include <vector>

#include "filters/CCITTBitReader.h"
#include "filters/CCITTParams.h"
#include "streams/DecodeIntf.h"

// Decodes CCITT fax data (ITU-T T.4 Group 3 one- and two-dimensional, T.6 Group 4) into
// packed rows of Columns bits, most significant bit first, white as 1 (inverted with
// BlackIs1); the bits of a row's last byte beyond Columns are 0 before that inversion.
//
// A row is held as its changing elements: the positions where the colour changes, the
// first from white to black, ending with Columns. Rows are decoded one at a time, when
// the previous row's bytes are used up, and turned into bytes as they are asked for, so
// memory follows the number of changes the data encodes, never the declared width.
//
// Reset only rewinds; the fill and EOL that may open the data are read with the first
// byte asked for, and the source is never read ahead further than the bit reader needs.
//
// Damage never raises: data that ends inside a row drops that row and ends there, a code
// that is in no table marks its row damaged (an EOL in its way cuts the row short), and
// with EndOfLine a damaged row that no EOL follows is followed by a search for the next.
class TkvCCITTDecode : public TkvDecode {
 public:
  TkvCCITTDecode(TkvStream* source, const TkvCCITTParams& params);

  int PeekChar() override;
  int GetChar() override;
  void Reset() override;
  int Read(uint8_t* bytes, int count) override;

 private:
  enum class RowStatus { Complete, Damaged, LeadingEOL, EndOfData };
  enum class BadCodeAction { Skipped, CutRow, LeadingEOL };
  enum class Outcome { Applied, BadCode, EndOfData };

  // Results of the code readers besides a run length or a mode.
  static constexpr int kEndOfData = -1;
  static constexpr int kBadCode = -2;

  void InitState();
  int Produce(uint8_t* bytes, int count);
  int EmitRowBytes(uint8_t* bytes, int count);
  static void PaintWhite(uint8_t* bytes, int64_t from, int64_t to);

  void StartData();
  bool NextRow();
  RowStatus DecodeRow();
  RowStatus DecodeOneDimRow();
  RowStatus DecodeTwoDimRow();
  Outcome ApplyMode(int mode, int64_t b1, int64_t b2, int64_t& a0);
  Outcome ApplyHorizontal(int64_t& a0);
  BadCodeAction HandleBadCode(bool rowStarted);
  int64_t ReadRun(bool white);
  int ReadMode();

  void MakeReferenceLine();
  void AddChange(int64_t position);
  void CloseCodingLine();

  void FinishRow(bool damaged);
  bool TakeEOLEndingOnByte();
  bool SkipFillAndEOL(bool& gotEOL);
  bool ReadTag();
  void ConsumeEndOfBlock();
  bool ResyncOnEOL();

  TkvCCITTParams FParams;
  TkvCCITTBitReader FBits;
  int64_t FRow = 0;
  bool FTwoDim = false;
  bool FStarted = false;
  bool FEnded = false;
  // Whether rows are separated by EOLs: EndOfLine says so, or the data starts with one.
  bool FUsesEOL = false;
  // The row being decoded or emitted, and the one before it with three Columns sentinels.
  std::vector<int32_t> FCoding;
  std::vector<int32_t> FRef;
  // Output position in the current row (Columns when no row is pending) and the run that
  // holds it (run i ends at changing element i, white for even i).
  int64_t FRowBit = 0;
  size_t FRunIndex = 0;
  int FLookAhead = -1;
};
