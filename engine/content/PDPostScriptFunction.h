#pragma once

#include "content/PDFunction.h"
#include "content/PDFunctionCalculator.h"

class TkvPDDictionary;
class TkvPDFunctionBudget;
class TkvPDStream;

// PostScript calculator (type 4): a small program, held in the stream, that takes the
// inputs from the operand stack and leaves the outputs there. A program that fails while
// running gives every output the value 0 limited to its range.
class TkvPDPostScriptFunction : public TkvPDFunction {
 public:
  // Longer program texts are refused.
  static constexpr size_t kMaxProgramBytes = 256 * 1024;

  TkvPDPostScriptFunction(const TkvPDDictionary& dict, TkvPDStream* stream,
                          TkvPDFunctionBudget& budget);

  std::unique_ptr<TkvPDFunction> Copy() const override;
  TkvPDFunctionKind GetFunctionKind() const override { return TkvPDFunctionKind::fkPostScript; }
  void Evaluate(const TValues& in, TValues& out) const override;
  bool IsValid() const override { return FValid; }

  const TkvPDFunctionCalculator& Program() const { return FProgram; }

 private:
  bool Load(const TkvPDDictionary& dict, TkvPDStream* stream, TkvPDFunctionBudget& budget);

  TkvPDFunctionCalculator FProgram;
  bool FValid = false;
};
