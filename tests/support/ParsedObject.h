#pragma once

#include <memory>
#include <string>

#include "TestSupport.h"
#include "document/PDLexer.h"
#include "document/PDParser.h"
#include "objects/PDBaseObject.h"

// An object read from PDF text. A stream in the text keeps reading its data from here, so
// the object is freed before the parser and the bytes.
class ParsedObject {
 public:
  explicit ParsedObject(const std::string& text)
      : FFile(text),
        FParser(nullptr, true, std::make_unique<TkvPDLexer>(FFile.Stream().Detach(), true)),
        FObject(FParser.GetObj()) {}
  TkvPDBaseObject* Get() const { return FObject.get(); }

 private:
  TestSupport::MemoryFile FFile;
  TkvPDParser FParser;
  std::unique_ptr<TkvPDBaseObject> FObject;
};
