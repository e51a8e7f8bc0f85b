#include "document/ObjectStream.h"

#include <string>

#include "document/PDParser.h"
#include "objects/PDError.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

// A parser over bytes[start, end) of the decoded data, building values for doc.
std::unique_ptr<TkvPDParser> ParserOver(TkvPDBaseDoc* doc, TkvMemoryDataStream& data, int64_t start,
                                        int64_t end) {
  auto* window = new TkvMemoryStream(&data, start, end - start, true);
  return std::make_unique<TkvPDParser>(doc, false, std::make_unique<TkvPDLexer>(window, true));
}

bool NextNonNegativeInteger(TkvPDParser& parser, int32_t& value) {
  std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
  if (!object->IsInteger()) return false;
  value = static_cast<TkvPDInteger&>(*object).Value();
  return value >= 0;
}

}  // namespace

TkvObjectStream::TkvObjectStream(TkvPDStream* stream, int32_t streamNumber, TkvPDBaseDoc* doc)
    : FStreamNumber(streamNumber) {
  if (stream) Load(*stream, doc);
}

void TkvObjectStream::Load(TkvPDStream& stream, TkvPDBaseDoc* doc) {
  int32_t count = stream.Dict()->LookupInt("N", 0);
  int32_t first = stream.Dict()->LookupInt("First", -1);
  if (count <= 0 || first < 0) return;

  TkvMemoryDataStream data(std::string_view(stream.ReadAll(kMaxDecodedSize)));
  if (data.Size() >= static_cast<int64_t>(kMaxDecodedSize)) return;

  // The header: N pairs of object number and offset (relative to First), offsets rising.
  std::vector<int32_t> numbers, offsets;
  auto header = ParserOver(doc, data, 0, first);
  for (int32_t i = 0; i < count; ++i) {
    int32_t number = 0, offset = 0;
    if (!NextNonNegativeInteger(*header, number) || !NextNonNegativeInteger(*header, offset)) {
      return;
    }
    if (!offsets.empty() && offset < offsets.back()) return;
    numbers.push_back(number);
    offsets.push_back(offset);
  }

  for (size_t i = 0; i < numbers.size(); ++i) {
    int64_t start = int64_t{first} + offsets[i];
    int64_t end = i + 1 < offsets.size() ? int64_t{first} + offsets[i + 1] : data.Size();
    FObjects.push_back(ParserOver(doc, data, start, end)->GetObj());
  }
  FObjectNumbers = std::move(numbers);
}

std::unique_ptr<TkvPDBaseObject> TkvObjectStream::GetObject(int32_t index, int32_t number) const {
  if (index < 0 || index >= Count() || FObjectNumbers[static_cast<size_t>(index)] != number) {
    return std::make_unique<TkvPDError>();
  }
  return FObjects[static_cast<size_t>(index)]->Clone();
}
