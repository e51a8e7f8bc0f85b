#include "content/PDPostScriptFunction.h"

#include <string>

#include "base/PDFProcessor.h"
#include "content/PDFunctionBudget.h"
#include "objects/PDStream.h"

TkvPDPostScriptFunction::TkvPDPostScriptFunction(const TkvPDDictionary& dict, TkvPDStream* stream,
                                                 TkvPDFunctionBudget& budget)
    : FValid(Load(dict, stream, budget)) {}

// The outputs are only defined through "Range", so a program without one is refused.
bool TkvPDPostScriptFunction::Load(const TkvPDDictionary& dict, TkvPDStream* stream,
                                   TkvPDFunctionBudget& budget) {
  if (!ReadDomainAndRange(dict) || !FHasRange || !stream) return false;
  std::string text;
  try {
    text = stream->ReadAll(kMaxProgramBytes + 1);
  } catch (const EPDFProcessor&) {
    return false;
  }
  if (text.size() > kMaxProgramBytes) return false;
  if (!budget.Take(static_cast<int64_t>(text.size()))) return false;
  return FProgram.Compile(text);
}

void TkvPDPostScriptFunction::Evaluate(const TValues& in, TValues& out) const {
  TValues inputs{};
  for (int i = 0; i < FM; ++i) inputs[i] = ClampToDomain(i, in[i]);
  if (!FProgram.Run(inputs.data(), FM, out.data(), FN)) {
    for (int i = 0; i < FN; ++i) out[i] = 0.0;
  }
  for (int i = 0; i < FN; ++i) out[i] = ClampToRange(i, out[i]);
}

std::unique_ptr<TkvPDFunction> TkvPDPostScriptFunction::Copy() const {
  return std::make_unique<TkvPDPostScriptFunction>(*this);
}
