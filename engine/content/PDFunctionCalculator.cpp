#include "content/PDFunctionCalculator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "fonts/PSTokenizer.h"

namespace {

using TOp = TkvPDFunctionCalculator::TOp;
using TInstruction = TkvPDFunctionCalculator::TInstruction;

// ---------------------------------------------------------------------------------------
// Reading the text

enum class TTokenKind : uint8_t { tkCode, tkIf, tkIfElse, tkOpen, tkClose };

struct TToken {
  TTokenKind Kind;
  TInstruction Code;
};

struct TOperatorName {
  std::string_view Name;
  TOp Op;
};

constexpr TOperatorName kOperators[] = {
    {"abs", TOp::opAbs},
    {"add", TOp::opAdd},
    {"atan", TOp::opAtan},
    {"ceiling", TOp::opCeiling},
    {"cos", TOp::opCos},
    {"cvi", TOp::opCvi},
    {"cvr", TOp::opCvr},
    {"div", TOp::opDiv},
    {"exp", TOp::opExp},
    {"floor", TOp::opFloor},
    {"idiv", TOp::opIdiv},
    {"ln", TOp::opLn},
    {"log", TOp::opLog},
    {"mod", TOp::opMod},
    {"mul", TOp::opMul},
    {"neg", TOp::opNeg},
    {"round", TOp::opRound},
    {"sin", TOp::opSin},
    {"sqrt", TOp::opSqrt},
    {"sub", TOp::opSub},
    {"truncate", TOp::opTruncate},
    {"and", TOp::opAnd},
    {"bitshift", TOp::opBitshift},
    {"eq", TOp::opEq},
    {"ge", TOp::opGe},
    {"gt", TOp::opGt},
    {"le", TOp::opLe},
    {"lt", TOp::opLt},
    {"ne", TOp::opNe},
    {"not", TOp::opNot},
    {"or", TOp::opOr},
    {"xor", TOp::opXor},
    {"copy", TOp::opCopy},
    {"dup", TOp::opDup},
    {"exch", TOp::opExch},
    {"index", TOp::opIndex},
    {"pop", TOp::opPop},
    {"roll", TOp::opRoll},
};

// A number: an integer (one beyond 32 bits becomes a real, as in PostScript) or a real
// with digits, an optional point and an optional exponent. Radix numbers are not accepted.
bool ParseNumber(std::string_view word, TInstruction& code) {
  std::string_view body = word;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) {
    return false;
  }
  if (word[0] == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  int64_t integer = 0;
  auto [intEnd, intError] = std::from_chars(word.data(), end, integer);
  if (intError == std::errc() && intEnd == end && integer >= INT32_MIN && integer <= INT32_MAX) {
    code = {TOp::opPushInt, static_cast<int32_t>(integer), 0.0};
    return true;
  }
  double real = 0.0;
  auto [realEnd, realError] = std::from_chars(word.data(), end, real);
  if (realError != std::errc() || realEnd != end || !std::isfinite(real)) return false;
  code = {TOp::opPushReal, 0, real};
  return true;
}

bool ParseWord(std::string_view word, TToken& token) {
  token = {TTokenKind::tkCode, {TOp::opPushInt, 0, 0.0}};
  if (word == "if") {
    token.Kind = TTokenKind::tkIf;
  } else if (word == "ifelse") {
    token.Kind = TTokenKind::tkIfElse;
  } else if (word == "true" || word == "false") {
    token.Code = {TOp::opPushBool, word == "true" ? 1 : 0, 0.0};
  } else {
    auto named = std::find_if(std::begin(kOperators), std::end(kOperators),
                              [word](const TOperatorName& op) { return op.Name == word; });
    if (named != std::end(kOperators)) {
      token.Code = {named->Op, 0, 0.0};
    } else if (!ParseNumber(word, token.Code)) {
      return false;
    }
  }
  return true;
}

// Splits text into tokens; false at a token the language does not use (strings, names,
// arrays) or when the program is longer than kMaxInstructions tokens.
bool Tokenize(std::string_view text, std::vector<TToken>& tokens) {
  // No token is cut short: a number may be written with any number of digits.
  TkvPSTokenizer tokenizer(text, text.size());
  std::string word;
  while (tokenizer.NextToken(word)) {
    if (word == "{" || word == "}") {
      tokens.push_back({word == "{" ? TTokenKind::tkOpen : TTokenKind::tkClose, {}});
    } else {
      TToken token;
      if (!ParseWord(word, token)) return false;
      tokens.push_back(token);
    }
    if (tokens.size() > TkvPDFunctionCalculator::kMaxInstructions) return false;
  }
  return true;
}

// For every brace the index of its partner; false when they do not pair up or when the
// whole text is not one procedure.
bool MatchBraces(const std::vector<TToken>& tokens, std::vector<size_t>& partner) {
  partner.assign(tokens.size(), 0);
  std::vector<size_t> open;
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].Kind == TTokenKind::tkOpen) {
      if (t > 0 && open.empty()) return false;
      open.push_back(t);
    } else if (tokens[t].Kind == TTokenKind::tkClose) {
      if (open.empty()) return false;
      partner[t] = open.back();
      partner[open.back()] = t;
      open.pop_back();
    } else if (open.empty()) {
      return false;
    }
  }
  return open.empty() && !tokens.empty();
}

// What a procedure compiles to, kept while its body is being compiled.
enum class TBlockKind : uint8_t { bkWhole, bkIf, bkThen, bkElse };

struct TBlock {
  TBlockKind Kind;
  size_t Jump;  // the jump to patch when the block closes
};

class TEmitter {
 public:
  TEmitter(const std::vector<TToken>& tokens, const std::vector<size_t>& partner,
           std::vector<TInstruction>& code)
      : FTokens(tokens), FPartner(partner), FCode(code) {}

  bool Run() {
    for (size_t t = 0; t < FTokens.size(); ++t) {
      switch (FTokens[t].Kind) {
        case TTokenKind::tkCode:
          FCode.push_back(FTokens[t].Code);
          break;
        case TTokenKind::tkOpen:
          if (!Open(t)) return false;
          break;
        case TTokenKind::tkClose:
          t = Close(t);
          break;
        default:
          // "if" or "ifelse" not preceded by its procedures.
          return false;
      }
    }
    return true;
  }

 private:
  bool Is(size_t t, TTokenKind kind) const { return t < FTokens.size() && FTokens[t].Kind == kind; }

  // A procedure must be followed by "if", or by a second procedure and "ifelse"; it
  // starts with a jump over its body for a false condition.
  bool Open(size_t t) {
    if (t == 0) {
      FBlocks.push_back({TBlockKind::bkWhole, 0});
      return true;
    }
    size_t after = FPartner[t] + 1;
    TBlockKind kind;
    if (Is(after, TTokenKind::tkIf)) {
      kind = TBlockKind::bkIf;
    } else if (Is(after, TTokenKind::tkOpen) && Is(FPartner[after] + 1, TTokenKind::tkIfElse)) {
      kind = TBlockKind::bkThen;
    } else {
      return false;
    }
    FBlocks.push_back({kind, FCode.size()});
    FCode.push_back({TOp::opJumpUnless, 0, 0.0});
    return true;
  }

  // Closes the innermost procedure; returns the last token it consumed.
  size_t Close(size_t t) {
    TBlock block = FBlocks.back();
    FBlocks.pop_back();
    switch (block.Kind) {
      case TBlockKind::bkWhole:
        return t;
      case TBlockKind::bkIf:
        Patch(block.Jump);
        return t + 1;
      case TBlockKind::bkThen:
        // The true branch ends by jumping over the false branch, whose opening brace is
        // consumed here.
        FBlocks.push_back({TBlockKind::bkElse, FCode.size()});
        FCode.push_back({TOp::opJump, 0, 0.0});
        Patch(block.Jump);
        return t + 1;
      case TBlockKind::bkElse:
        Patch(block.Jump);
        return t + 1;
    }
    return t;
  }

  void Patch(size_t jump) { FCode[jump].Int = static_cast<int32_t>(FCode.size()); }

  const std::vector<TToken>& FTokens;
  const std::vector<size_t>& FPartner;
  std::vector<TInstruction>& FCode;
  std::vector<TBlock> FBlocks;
};

// ---------------------------------------------------------------------------------------
// Running the program

enum class TType : uint8_t { tInt, tReal, tBool };

struct TValue {
  TType Type;
  int32_t Int;
  double Real;

  bool IsNumber() const { return Type != TType::tBool; }
  double Number() const { return Type == TType::tInt ? Int : Real; }
};

TValue MakeReal(double value) {
  return {TType::tReal, 0, value};
}
TValue MakeBool(bool value) {
  return {TType::tBool, value ? 1 : 0, 0.0};
}
// An integer result beyond 32 bits becomes a real, as in PostScript.
TValue MakeInt(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) return MakeReal(static_cast<double>(value));
  return {TType::tInt, static_cast<int32_t>(value), 0.0};
}

constexpr double kDegrees = 180.0 / std::numbers::pi;

class TMachine {
 public:
  bool Push(const TValue& value) {
    if (FSize >= TkvPDFunctionCalculator::kMaxStack) return false;
    FStack[FSize++] = value;
    return true;
  }
  bool PushReal(double value) { return std::isfinite(value) && Push(MakeReal(value)); }
  int Size() const { return FSize; }
  const TValue& At(int depth) const { return FStack[FSize - 1 - depth]; }

  // Runs code from the start; false on the first error.
  bool Execute(const std::vector<TInstruction>& code) {
    size_t pc = 0;
    while (pc < code.size()) {
      const TInstruction& ins = code[pc++];
      if (ins.Op == TOp::opJump) {
        pc = static_cast<size_t>(ins.Int);
      } else if (ins.Op == TOp::opJumpUnless) {
        bool condition;
        if (!PopBool(condition)) return false;
        if (!condition) pc = static_cast<size_t>(ins.Int);
      } else if (!Step(ins)) {
        return false;
      }
    }
    return true;
  }

 private:
  bool Pop(TValue& value) {
    if (FSize == 0) return false;
    value = FStack[--FSize];
    return true;
  }
  bool PopNumber(TValue& value) { return Pop(value) && value.IsNumber(); }
  bool PopInt(int32_t& value) {
    TValue v;
    if (!Pop(v) || v.Type != TType::tInt) return false;
    value = v.Int;
    return true;
  }
  bool PopBool(bool& value) {
    TValue v;
    if (!Pop(v) || v.Type != TType::tBool) return false;
    value = v.Int != 0;
    return true;
  }
  // The two operands of a binary operator: a below b.
  bool PopTwo(TValue& a, TValue& b) { return Pop(b) && Pop(a); }
  bool PopTwoNumbers(TValue& a, TValue& b) { return PopTwo(a, b) && a.IsNumber() && b.IsNumber(); }

  bool Step(const TInstruction& ins) {
    switch (ins.Op) {
      case TOp::opPushInt:
        return Push(MakeInt(ins.Int));
      case TOp::opPushReal:
        return Push(MakeReal(ins.Real));
      case TOp::opPushBool:
        return Push(MakeBool(ins.Int != 0));
      case TOp::opAdd:
      case TOp::opSub:
      case TOp::opMul:
        return Arithmetic(ins.Op);
      case TOp::opDiv:
      case TOp::opIdiv:
      case TOp::opMod:
        return Division(ins.Op);
      case TOp::opAbs:
      case TOp::opNeg:
      case TOp::opCeiling:
      case TOp::opFloor:
      case TOp::opRound:
      case TOp::opTruncate:
        return Unary(ins.Op);
      case TOp::opCvi:
      case TOp::opCvr:
        return Convert(ins.Op);
      case TOp::opAtan:
      case TOp::opCos:
      case TOp::opSin:
      case TOp::opExp:
      case TOp::opLn:
      case TOp::opLog:
      case TOp::opSqrt:
        return Mathematical(ins.Op);
      case TOp::opAnd:
      case TOp::opOr:
      case TOp::opXor:
      case TOp::opNot:
      case TOp::opBitshift:
        return Bitwise(ins.Op);
      case TOp::opEq:
      case TOp::opNe:
      case TOp::opGe:
      case TOp::opGt:
      case TOp::opLe:
      case TOp::opLt:
        return Compare(ins.Op);
      default:
        return StackOperation(ins.Op);
    }
  }

  bool Arithmetic(TOp op) {
    TValue a, b;
    if (!PopTwoNumbers(a, b)) return false;
    if (a.Type == TType::tInt && b.Type == TType::tInt) {
      int64_t x = a.Int, y = b.Int;
      return Push(MakeInt(op == TOp::opAdd ? x + y : op == TOp::opSub ? x - y : x * y));
    }
    double x = a.Number(), y = b.Number();
    return PushReal(op == TOp::opAdd ? x + y : op == TOp::opSub ? x - y : x * y);
  }

  bool Division(TOp op) {
    TValue a, b;
    if (!PopTwoNumbers(a, b)) return false;
    if (op == TOp::opDiv) return b.Number() != 0.0 && PushReal(a.Number() / b.Number());
    if (a.Type != TType::tInt || b.Type != TType::tInt || b.Int == 0) return false;
    int64_t x = a.Int, y = b.Int;
    return Push(MakeInt(op == TOp::opIdiv ? x / y : x % y));
  }

  bool Unary(TOp op) {
    TValue a;
    if (!PopNumber(a)) return false;
    if (a.Type == TType::tInt) {
      int64_t x = a.Int;
      if (op == TOp::opAbs) x = x < 0 ? -x : x;
      if (op == TOp::opNeg) x = -x;
      return Push(MakeInt(x));
    }
    double x = a.Real;
    switch (op) {
      case TOp::opAbs:
        return PushReal(std::fabs(x));
      case TOp::opNeg:
        return PushReal(-x);
      case TOp::opCeiling:
        return PushReal(std::ceil(x));
      case TOp::opFloor:
        return PushReal(std::floor(x));
      case TOp::opRound:
        // Halfway cases go to the greater integer.
        return PushReal(std::floor(x + 0.5));
      default:
        return PushReal(std::trunc(x));
    }
  }

  bool Convert(TOp op) {
    TValue a;
    if (!PopNumber(a)) return false;
    if (op == TOp::opCvr) return Push(MakeReal(a.Number()));
    double x = std::trunc(a.Number());
    if (!(x >= INT32_MIN && x <= INT32_MAX)) return false;
    return Push(MakeInt(static_cast<int64_t>(x)));
  }

  // Angles are in degrees; atan answers 0 ... 360.
  bool Mathematical(TOp op) {
    TValue a, b;
    if (op == TOp::opAtan || op == TOp::opExp) {
      if (!PopTwoNumbers(a, b)) return false;
      double x = a.Number(), y = b.Number();
      if (op == TOp::opExp) return PushReal(std::pow(x, y));
      if (x == 0.0 && y == 0.0) return false;
      double angle = std::atan2(x, y) * kDegrees;
      return PushReal(angle < 0.0 ? angle + 360.0 : angle);
    }
    if (!PopNumber(a)) return false;
    double x = a.Number();
    switch (op) {
      case TOp::opCos:
        return PushReal(std::cos(x / kDegrees));
      case TOp::opSin:
        return PushReal(std::sin(x / kDegrees));
      case TOp::opLn:
        return x > 0.0 && PushReal(std::log(x));
      case TOp::opLog:
        return x > 0.0 && PushReal(std::log10(x));
      default:
        return x >= 0.0 && PushReal(std::sqrt(x));
    }
  }

  // and, or, xor and not work on two Booleans or two integers (bit by bit).
  bool Bitwise(TOp op) {
    TValue a, b;
    if (op == TOp::opNot) {
      if (!Pop(a)) return false;
      if (a.Type == TType::tBool) return Push(MakeBool(a.Int == 0));
      return a.Type == TType::tInt && Push(MakeInt(~a.Int));
    }
    if (!PopTwo(a, b)) return false;
    if (op == TOp::opBitshift) {
      if (a.Type != TType::tInt || b.Type != TType::tInt) return false;
      return Push(MakeInt(Shift(a.Int, b.Int)));
    }
    if (a.Type != b.Type || a.Type == TType::tReal) return false;
    int32_t x = a.Int, y = b.Int;
    int32_t result = op == TOp::opAnd ? (x & y) : op == TOp::opOr ? (x | y) : (x ^ y);
    return Push(a.Type == TType::tBool ? MakeBool(result != 0) : MakeInt(result));
  }

  // Positive counts shift left, negative ones right (keeping the sign); bits shifted out
  // are lost.
  static int32_t Shift(int32_t value, int32_t count) {
    if (count >= 32) return 0;
    if (count >= 0) return static_cast<int32_t>(static_cast<uint32_t>(value) << count);
    if (count <= -32) return value < 0 ? -1 : 0;
    return value >> -count;
  }

  bool Compare(TOp op) {
    TValue a, b;
    if (!PopTwo(a, b)) return false;
    if (op == TOp::opEq || op == TOp::opNe) {
      bool equal = a.IsNumber() && b.IsNumber() ? a.Number() == b.Number()
                                                : a.Type == b.Type && a.Int == b.Int;
      return Push(MakeBool(equal == (op == TOp::opEq)));
    }
    if (!a.IsNumber() || !b.IsNumber()) return false;
    double x = a.Number(), y = b.Number();
    bool result = op == TOp::opGe   ? x >= y
                  : op == TOp::opGt ? x > y
                  : op == TOp::opLe ? x <= y
                                    : x < y;
    return Push(MakeBool(result));
  }

  bool StackOperation(TOp op) {
    TValue a, b;
    switch (op) {
      case TOp::opDup:
        return FSize > 0 && Push(At(0));
      case TOp::opExch:
        if (!PopTwo(a, b)) return false;
        return Push(b) && Push(a);
      case TOp::opPop:
        return Pop(a);
      case TOp::opCopy:
        return Copy();
      case TOp::opIndex:
        return Index();
      default:
        return Roll();
    }
  }

  // n copy: duplicates the top n values.
  bool Copy() {
    int32_t n;
    if (!PopInt(n) || n < 0 || n > FSize) return false;
    if (n > TkvPDFunctionCalculator::kMaxStack - FSize) return false;
    std::copy(FStack + FSize - n, FStack + FSize, FStack + FSize);
    FSize += n;
    return true;
  }

  // n index: pushes a copy of the value n places below the top (0 is the top).
  bool Index() {
    int32_t n;
    if (!PopInt(n) || n < 0 || n >= FSize) return false;
    return Push(At(n));
  }

  // n j roll: turns the top n values j places, positive j towards the top.
  bool Roll() {
    int32_t n, j;
    if (!PopInt(j) || !PopInt(n) || n < 0 || n > FSize) return false;
    if (n == 0) return true;
    int shift = static_cast<int>(((static_cast<int64_t>(j) % n) + n) % n);
    TValue* first = FStack + FSize - n;
    std::rotate(first, first + (n - shift), FStack + FSize);
    return true;
  }

  TValue FStack[TkvPDFunctionCalculator::kMaxStack];
  int FSize = 0;
};

}  // namespace

bool TkvPDFunctionCalculator::Compile(std::string_view text) {
  FCode.clear();
  std::vector<TToken> tokens;
  std::vector<size_t> partner;
  if (!Tokenize(text, tokens) || !MatchBraces(tokens, partner)) return false;
  if (!TEmitter(tokens, partner, FCode).Run()) {
    FCode.clear();
    return false;
  }
  return true;
}

bool TkvPDFunctionCalculator::Run(const double* inputs, int inputCount, double* outputs,
                                  int outputCount) const {
  TMachine machine;
  for (int i = 0; i < inputCount; ++i) {
    if (!machine.Push(MakeReal(inputs[i]))) return false;
  }
  if (!machine.Execute(FCode) || machine.Size() < outputCount) return false;
  for (int i = 0; i < outputCount; ++i) {
    const TValue& value = machine.At(outputCount - 1 - i);
    if (!value.IsNumber()) return false;
    outputs[i] = value.Number();
  }
  return true;
}
