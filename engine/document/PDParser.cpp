#include "document/PDParser.h"

#include "document/PDBaseDoc.h"
#include "filters/PDFilterManager.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDError.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/BaseStream.h"

namespace {

// Extra bytes given to a stream whose /Length does not end at "endstream".
constexpr int64_t kLengthSlack = 5000;

bool IsEnd(const TkvPDBaseObject& token) {
  return token.IsEOF();
}

}  // namespace

TkvPDParser::TkvPDParser(TkvPDBaseDoc* doc, bool allowStreams, std::unique_ptr<TkvPDLexer> lexer)
    : FDoc(doc), FLexer(std::move(lexer)), FAllowStreams(allowStreams) {
  FLexer->GetStream()->Reset();
  FToken1 = FLexer->GetObj();
  FToken2 = FLexer->GetObj();
}

bool TkvPDParser::IsEncrypted() const {
  return FDoc && FDoc->IsEncrypted();
}

void TkvPDParser::Shift() {
  if (FInlineImageState > 0) {
    FInlineImageState = FInlineImageState == 1 ? 2 : 0;
  } else if (FToken2->IsCommandEqual("ID")) {
    FLexer->SkipChar();  // the separator after ID
    FInlineImageState = 1;
  }
  FToken1 = std::move(FToken2);
  if (FInlineImageState > 0) {
    FToken2 = std::make_unique<TkvPDNull>();
  } else {
    FToken2 = FLexer->GetObj();
  }
}

std::unique_ptr<TkvPDBaseObject> TkvPDParser::GetObj(bool decryptStrings, int32_t objNum,
                                                     int32_t genNum) {
  if (FInlineImageState == 2) {
    // The caller has read the image data; go on from where the lexer stands now.
    FToken1 = FLexer->GetObj();
    FToken2 = FLexer->GetObj();
    FInlineImageState = 0;
  }
  if (FToken1->IsCommandEqual("[")) return ReadArray(decryptStrings, objNum, genNum);
  if (FToken1->IsCommandEqual("<<")) return ReadDictionary(decryptStrings, objNum, genNum);
  if (FToken1->IsInteger()) {
    int32_t number = static_cast<TkvPDInteger&>(*FToken1).Value();
    Shift();
    if (FToken1->IsInteger() && FToken2->IsCommandEqual("R")) {
      int32_t generation = static_cast<TkvPDInteger&>(*FToken1).Value();
      Shift();
      Shift();
      return std::make_unique<TkvPDIndirectRef>(number, generation);
    }
    return std::make_unique<TkvPDInteger>(number);
  }
  if (FToken1->IsString() && decryptStrings && IsEncrypted()) {
    auto& token = static_cast<TkvPDString&>(*FToken1);
    auto plain = std::make_unique<TkvPDString>(FDoc->DecryptString(token.Bytes(), objNum, genNum),
                                               false, token.ObjNum(), token.GenNum());
    Shift();
    return plain;
  }
  std::unique_ptr<TkvPDBaseObject> result = std::move(FToken1);
  Shift();
  return result;
}

std::unique_ptr<TkvPDBaseObject> TkvPDParser::ReadArray(bool decrypt, int32_t objNum,
                                                        int32_t genNum) {
  Shift();
  if (FDepth >= kMaxNesting) return std::make_unique<TkvPDError>();
  ++FDepth;
  auto array = std::make_unique<TkvPDArray>(FDoc);
  while (!FToken1->IsCommandEqual("]") && !IsEnd(*FToken1)) {
    array->Add(GetObj(decrypt, objNum, genNum));
  }
  --FDepth;
  Shift();
  return array;
}

std::unique_ptr<TkvPDBaseObject> TkvPDParser::ReadDictionary(bool decrypt, int32_t objNum,
                                                             int32_t genNum) {
  Shift();
  if (FDepth >= kMaxNesting) return std::make_unique<TkvPDError>();
  ++FDepth;
  auto dict = std::make_unique<TkvPDDictionary>(FDoc);
  while (!FToken1->IsCommandEqual(">>") && !IsEnd(*FToken1)) {
    if (!FToken1->IsName()) {
      Shift();  // a stray token where a key should stand is dropped
      continue;
    }
    std::string key = static_cast<TkvPDName&>(*FToken1).Value();
    Shift();
    if (IsEnd(*FToken1) || FToken1->IsError()) break;
    dict->Add(std::move(key), GetObj(decrypt, objNum, genNum));
  }
  --FDepth;
  if (FAllowStreams && FToken2->IsCommandEqual("stream")) {
    std::unique_ptr<TkvPDBaseObject> stream = ReadStream(std::move(dict), objNum, genNum);
    if (!stream) return std::make_unique<TkvPDError>();
    return stream;
  }
  Shift();
  return dict;
}

std::unique_ptr<TkvPDBaseObject> TkvPDParser::ReadStream(std::unique_ptr<TkvPDDictionary> dict,
                                                         int32_t objNum, int32_t genNum) {
  FLexer->SkipToNextLine();
  int64_t start = FLexer->GetPos();
  std::unique_ptr<TkvPDBaseObject> lengthObject = dict->LookupCopy("Length");
  if (!lengthObject->IsInteger()) return nullptr;
  int64_t length = static_cast<TkvPDInteger&>(*lengthObject).Value();
  if (length < 0) return nullptr;
  auto* file = dynamic_cast<TkvBaseStream*>(FLexer->GetStream()->GetBaseStream());
  if (!file) return nullptr;

  FLexer->SetPos(start + length);
  Shift();  // token 1 "stream"; token 2 what stands after the data
  Shift();
  if (FToken1->IsCommandEqual("endstream")) {
    Shift();
  } else {
    length += kLengthSlack;
  }

  TkvStream* data = file->CreateSubStream(start, length, true);
  if (IsEncrypted()) data = FDoc->WrapForDecryption(data, *dict, objNum, genNum);
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict),
                                                 TkvRefPtr<TkvStream>::Adopt(data));
}
