#include "document/PDLexer.h"

#include "base/CharClass.h"
#include "objects/PDBoolean.h"
#include "objects/PDCommand.h"
#include "objects/PDEOF.h"
#include "objects/PDError.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDString.h"
#include "streams/Stream.h"

TkvPDLexer::TkvPDLexer(TkvStream* stream, bool ownsStream)
    : FStream(stream), FOwnsStream(ownsStream) {
  FToken.reserve(kMaxTokenLength + 1);
}

TkvPDLexer::~TkvPDLexer() {
  if (FOwnsStream && FStream) FStream->Release();
}

int TkvPDLexer::GetChar() {
  return FStream->GetChar();
}

int TkvPDLexer::LookChar() {
  return FStream->PeekChar();
}

int64_t TkvPDLexer::GetPos() {
  return FStream->GetPosition();
}

void TkvPDLexer::SetPos(int64_t position) {
  FStream->Seek(position, TkvSeekOrigin::soBeginning);
}

void TkvPDLexer::SkipToNextLine() {
  for (int c = GetChar(); c >= 0; c = GetChar()) {
    if (c == '\n') return;
    if (c == '\r') {
      if (LookChar() == '\n') SkipChar();
      return;
    }
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::GetObj() {
  int c = GetChar();
  while (true) {
    while (CharClass::IsWhite(c)) c = GetChar();
    if (c != '%') break;
    while (c >= 0 && c != '\r' && c != '\n') c = GetChar();
  }
  if (c < 0) return std::make_unique<TkvPDEOF>();

  switch (c) {
    case '(':
      return ReadLiteralString();
    case ')':
    case '{':
    case '}':
      return std::make_unique<TkvPDError>();
    case '/':
      return ReadName();
    case '<':
      if (LookChar() == '<') {
        SkipChar();
        return std::make_unique<TkvPDCommand>("<<");
      }
      return ReadHexString();
    case '>':
      if (LookChar() == '>') {
        SkipChar();
        return std::make_unique<TkvPDCommand>(">>");
      }
      return std::make_unique<TkvPDError>();
    case '[':
      return std::make_unique<TkvPDCommand>("[");
    case ']':
      return std::make_unique<TkvPDCommand>("]");
    default:
      if (c == '-' || c == '.' || CharClass::IsDigit(c)) return ReadNumber(c);
      return ReadKeyword(c);
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::ReadNumber(int first) {
  bool negative = first == '-';
  // Unsigned arithmetic: overlong digit runs wrap instead of overflowing.
  uint64_t value = 0;
  if (CharClass::IsDigit(first)) value = static_cast<uint64_t>(first - '0');
  if (first != '.') {
    while (CharClass::IsDigit(LookChar()))
      value = value * 10 + static_cast<uint64_t>(GetChar() - '0');
  }
  if (first == '.' || LookChar() == '.') {
    if (first != '.') SkipChar();
    double real = first == '.' ? 0.0 : static_cast<int32_t>(static_cast<uint32_t>(value));
    double scale = 0.1;
    for (int c = LookChar(); CharClass::IsDigit(c) || c == '-'; c = LookChar()) {
      SkipChar();
      if (c == '-') continue;
      real += (c - '0') * scale;
      scale *= 0.1;
    }
    return std::make_unique<TkvPDReal>(negative ? -real : real);
  }
  if (negative) value = ~value + 1;
  if (value == 4294967295u) value = 0;
  return std::make_unique<TkvPDInteger>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::ReadLiteralString() {
  std::string data;
  int depth = 1;
  for (int c = GetChar(); c >= 0; c = GetChar()) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\\') {
      c = GetChar();
      switch (c) {
        case -1:
          return std::make_unique<TkvPDString>(std::move(data), false);
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case '\r':
          if (LookChar() == '\n') SkipChar();
          continue;
        case '\n':
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int code = c - '0';
            for (int i = 0; i < 2 && LookChar() >= '0' && LookChar() <= '7'; ++i) {
              code = code * 8 + (GetChar() - '0');
            }
            c = code & 0xFF;
          }
      }
    }
    if (data.size() < kMaxStringLength) data += static_cast<char>(c);
  }
  return std::make_unique<TkvPDString>(std::move(data), false);
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::ReadHexString() {
  std::string digits;
  for (int c = GetChar(); c >= 0 && c != '>'; c = GetChar()) {
    if (!CharClass::IsWhite(c) && digits.size() < 2 * kMaxStringLength)
      digits += static_cast<char>(c);
  }
  return std::make_unique<TkvPDString>(std::move(digits), true);
}

void TkvPDLexer::ReadRegular() {
  while (CharClass::IsRegular(LookChar())) {
    int c = GetChar();
    if (FToken.size() == kMaxTokenLength) return;  // the 128th byte is dropped
    FToken += static_cast<char>(c);
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::ReadName() {
  FToken.clear();
  ReadRegular();
  return std::make_unique<TkvPDName>(FToken);
}

std::unique_ptr<TkvPDBaseObject> TkvPDLexer::ReadKeyword(int first) {
  FToken.assign(1, static_cast<char>(first));
  ReadRegular();
  if (FToken == "true") return std::make_unique<TkvPDBoolean>(true);
  if (FToken == "false") return std::make_unique<TkvPDBoolean>(false);
  if (FToken == "null") return std::make_unique<TkvPDNull>();
  return std::make_unique<TkvPDCommand>(FToken);
}
