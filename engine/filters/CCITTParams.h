#pragma once

// The parameters of a CCITTFaxDecode filter, with their defaults.
struct TkvCCITTParams {
  int K = 0;
  bool EndOfLine = false;
  bool EncodedByteAlign = false;
  int Columns = 1728;
  int Rows = 0;
  bool EndOfBlock = true;
  bool BlackIs1 = false;
};
