#pragma once

#include <cstdint>
#include <memory>

#include "base/Object.h"
#include "document/PDLexer.h"
#include "objects/PDBaseObject.h"

class TkvPDBaseDoc;
class TkvPDDictionary;
class TkvStream;

// Assembles arrays, dictionaries, indirect references and stream objects from the tokens
// of a lexer, with two tokens of look-ahead. Inline image data (after the operator "ID")
// is left for the caller to read from the lexer's stream.
class TkvPDParser : public TkvObject {
 public:
  // Containers deeper than this are not built: the opening token gives an error object.
  static constexpr int kMaxNesting = 256;

  // doc may be nullptr (no references followed, no decryption). Resets the lexer's
  // stream and reads the first two tokens.
  TkvPDParser(TkvPDBaseDoc* doc, bool allowStreams, std::unique_ptr<TkvPDLexer> lexer);

  // The next complete object (caller owns it). When decryptStrings is set and the
  // document is encrypted, strings are decrypted for objNum/genNum; stream data is
  // wrapped for decryption whenever the document is encrypted.
  std::unique_ptr<TkvPDBaseObject> GetObj(bool decryptStrings = false, int32_t objNum = -1,
                                          int32_t genNum = -1);
  TkvStream* GetStream() const { return FLexer->GetStream(); }
  TkvPDLexer& Lexer() { return *FLexer; }

 private:
  void Shift();
  std::unique_ptr<TkvPDBaseObject> ReadArray(bool decrypt, int32_t objNum, int32_t genNum);
  std::unique_ptr<TkvPDBaseObject> ReadDictionary(bool decrypt, int32_t objNum, int32_t genNum);
  // Builds the stream object for the dictionary just read (token 1 ">>", token 2
  // "stream"); nullptr when /Length is unusable or the filters are not accepted.
  std::unique_ptr<TkvPDBaseObject> ReadStream(std::unique_ptr<TkvPDDictionary> dict, int32_t objNum,
                                              int32_t genNum);
  bool IsEncrypted() const;

  TkvPDBaseDoc* FDoc;
  std::unique_ptr<TkvPDLexer> FLexer;
  std::unique_ptr<TkvPDBaseObject> FToken1;
  std::unique_ptr<TkvPDBaseObject> FToken2;
  int FInlineImageState = 0;
  bool FAllowStreams;
  int FDepth = 0;
};
