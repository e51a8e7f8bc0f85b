#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Object.h"

// Splits the text of a PostScript program (a CMap, a calculator function) into tokens:
// literal strings "(...)" kept with their parentheses, hexadecimal strings "<...>" kept
// with their brackets and without white space, the brackets "[", "]", "{" and "}" (and a
// stray ")" or ">") one to a token, and runs of regular characters ("/Registry",
// "begincidrange", "12"). White space and "%" comments between tokens are skipped.
class TkvPSTokenizer : public TkvObject {
 public:
  // Longest token kept by default; the rest of a longer token is read and dropped.
  static constexpr size_t kMaxTokenLength = 128;

  // text is not copied and must outlive the tokenizer.
  explicit TkvPSTokenizer(std::string_view text, size_t maxTokenLength = kMaxTokenLength)
      : FText(text), FMaxTokenLength(maxTokenLength) {}

  // The next token; false at the end of the text.
  bool NextToken(std::string& token);

 private:
  void SkipSpaceAndComments();
  void ReadLiteralString(std::string& token);
  void ReadHexString(std::string& token);
  void ReadRegular(std::string& token);
  void Append(std::string& token, char c) const;

  std::string_view FText;
  size_t FMaxTokenLength;
  size_t FPos = 0;
};
