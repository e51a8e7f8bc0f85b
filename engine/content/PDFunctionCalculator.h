#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Object.h"

// The program of a PostScript calculator function: the text "{ ... }" compiled once into a
// flat list of instructions, run on a bounded operand stack. The language has no loops and
// procedures appear only as the branches of "if" and "ifelse", so they compile to forward
// jumps and every run ends after at most one pass over the list.
class TkvPDFunctionCalculator : public TkvObject {
 public:
  // The operand stack depth a conforming program may rely on.
  static constexpr int kMaxStack = 100;
  static constexpr size_t kMaxInstructions = 65536;

  // Compiles text; false when it is not a well-formed program (the list is left empty).
  bool Compile(std::string_view text);
  // Runs the program on a stack holding the inputs (as reals, the first deepest). The
  // outputs are the top outputCount values, the deepest first. False on any error: an
  // operand of the wrong type, too few operands, a full stack, a division by zero, a
  // result that is not a finite number, or too few numbers left for the outputs.
  bool Run(const double* inputs, int inputCount, double* outputs, int outputCount) const;
  size_t InstructionCount() const { return FCode.size(); }

  // Operations of the language, plus the pushes and jumps the compiler makes.
  enum class TOp : uint8_t {
    opPushInt,
    opPushReal,
    opPushBool,
    opJumpUnless,
    opJump,
    opAbs,
    opAdd,
    opAtan,
    opCeiling,
    opCos,
    opCvi,
    opCvr,
    opDiv,
    opExp,
    opFloor,
    opIdiv,
    opLn,
    opLog,
    opMod,
    opMul,
    opNeg,
    opRound,
    opSin,
    opSqrt,
    opSub,
    opTruncate,
    opAnd,
    opBitshift,
    opEq,
    opGe,
    opGt,
    opLe,
    opLt,
    opNe,
    opNot,
    opOr,
    opXor,
    opCopy,
    opDup,
    opExch,
    opIndex,
    opPop,
    opRoll,
  };
  // Int holds the integer or Boolean pushed, or the target of a jump.
  struct TInstruction {
    TOp Op;
    int32_t Int;
    double Real;
  };

 private:
  std::vector<TInstruction> FCode;
};
