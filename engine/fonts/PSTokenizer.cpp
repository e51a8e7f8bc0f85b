#include "fonts/PSTokenizer.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TkvPSTokenizer::NextToken(std::string& token) {
  token.clear();
  SkipSpaceAndComments();
  if (FPos >= FText.size()) return false;
  char c = FText[FPos];
  if (c == '(') {
    ReadLiteralString(token);
  } else if (c == '<') {
    ReadHexString(token);
  } else if (c == '[' || c == ']' || c == ')' || c == '>' || c == '{' || c == '}') {
    // A closing bracket without its opener still makes progress as a token of its own.
    token = c;
    ++FPos;
  } else {
    ReadRegular(token);
  }
  return true;
}

void TkvPSTokenizer::SkipSpaceAndComments() {
  while (FPos < FText.size()) {
    char c = FText[FPos];
    if (IsSpace(c)) {
      ++FPos;
    } else if (c == '%') {
      while (FPos < FText.size() && FText[FPos] != '\n' && FText[FPos] != '\r') ++FPos;
    } else {
      return;
    }
  }
}

void TkvPSTokenizer::ReadLiteralString(std::string& token) {
  Append(token, FText[FPos++]);
  while (FPos < FText.size()) {
    char c = FText[FPos++];
    if (c == '\\') {
      if (FPos < FText.size()) Append(token, FText[FPos++]);
      continue;
    }
    Append(token, c);
    if (c == ')') return;
  }
}

// Everything up to the first ">" belongs to the string, so a dictionary "<< ... >>" reads as one
// such token followed by a lone ">".
void TkvPSTokenizer::ReadHexString(std::string& token) {
  Append(token, FText[FPos++]);
  while (FPos < FText.size()) {
    char c = FText[FPos++];
    if (IsSpace(c)) continue;
    Append(token, c);
    if (c == '>') return;
  }
}

void TkvPSTokenizer::ReadRegular(std::string& token) {
  // The first character may be "/", which starts a name.
  Append(token, FText[FPos++]);
  while (FPos < FText.size() && !IsSpace(FText[FPos]) && !IsDelimiter(FText[FPos])) {
    Append(token, FText[FPos++]);
  }
}

void TkvPSTokenizer::Append(std::string& token, char c) const {
  if (token.size() < FMaxTokenLength) token += c;
}
