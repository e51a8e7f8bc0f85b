#include "objects/PDCommand.h"

std::unique_ptr<TkvPDBaseObject> TkvPDCommand::Clone() const {
  return std::make_unique<TkvPDCommand>(FText);
}

void TkvPDCommand::Assign(const TkvPDBaseObject& source) {
  if (!source.IsCommand()) return;
  CopyNumbers(source);
  FText = static_cast<const TkvPDCommand&>(source).FText;
}
