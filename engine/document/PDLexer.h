#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Object.h"
#include "objects/PDBaseObject.h"

class TkvStream;

// Turns a byte stream into PDF tokens, each a new PDF value: numbers, strings, names,
// booleans, null, commands (keywords, operators and the delimiters [ ] << >>), error
// tokens for stray closing delimiters, and an end-of-input token.
class TkvPDLexer : public TkvObject {
 public:
  // Names and keywords longer than this are split.
  static constexpr size_t kMaxTokenLength = 127;
  // Strings keep at most this many bytes (hex strings twice as many digits); the rest of
  // a longer one is read and dropped, so that what follows is still found.
  static constexpr size_t kMaxStringLength = size_t{16} << 20;

  // With ownsStream the lexer releases the stream when it is destroyed.
  TkvPDLexer(TkvStream* stream, bool ownsStream);
  ~TkvPDLexer() override;
  TkvPDLexer(const TkvPDLexer&) = delete;
  TkvPDLexer& operator=(const TkvPDLexer&) = delete;

  // The next token; the caller owns it.
  std::unique_ptr<TkvPDBaseObject> GetObj();

  int GetChar();
  int LookChar();
  void SkipChar() { GetChar(); }
  int64_t GetPos();
  void SetPos(int64_t position);
  // Consumes bytes up to and including the next line end (LF, CR or CR LF).
  void SkipToNextLine();
  TkvStream* GetStream() const { return FStream; }

 private:
  std::unique_ptr<TkvPDBaseObject> ReadNumber(int first);
  std::unique_ptr<TkvPDBaseObject> ReadLiteralString();
  std::unique_ptr<TkvPDBaseObject> ReadHexString();
  std::unique_ptr<TkvPDBaseObject> ReadName();
  std::unique_ptr<TkvPDBaseObject> ReadKeyword(int first);
  // Collects regular bytes after the ones already in FToken, up to the length limit.
  void ReadRegular();

  TkvStream* FStream;
  bool FOwnsStream;
  std::string FToken;
};
