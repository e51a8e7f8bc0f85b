#include "document/ObjectStream.h"

#include <algorithm>

#include "document/PDParser.h"
#include "objects/PDError.h"
#include "objects/PDInteger.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

// The decoded bytes of stream, or nothing when there are more than limit of them. The
// buffer grows by doubling up to limit + 1 bytes, never beyond.
std::vector<uint8_t> ReadCapped(TkvPDStream& stream, size_t limit) {
  std::vector<uint8_t> bytes;
  stream.ResetData();
  uint8_t chunk[4096];
  for (int got; (got = stream.DataStream()->ReadBuffer(chunk, sizeof chunk)) > 0;) {
    if (bytes.size() + static_cast<size_t>(got) > limit) {
      bytes.clear();
      bytes.shrink_to_fit();
      break;
    }
    if (bytes.size() + static_cast<size_t>(got) > bytes.capacity()) {
      bytes.reserve(std::min(limit, std::max(bytes.capacity() * 2, sizeof chunk)));
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  stream.DataStream()->Close();
  return bytes;
}

bool NextNonNegativeInteger(TkvPDParser& parser, int32_t& value) {
  std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
  if (!object->IsInteger()) return false;
  value = static_cast<TkvPDInteger&>(*object).Value();
  return value >= 0;
}

// A parser over data[start, end), building values for doc.
std::unique_ptr<TkvPDParser> ParserOver(TkvPDBaseDoc* doc, TkvMemoryDataStream& data, int64_t start,
                                        int64_t end) {
  auto* window = new TkvMemoryStream(&data, start, end - start, true);
  return std::make_unique<TkvPDParser>(doc, false, std::make_unique<TkvPDLexer>(window, true));
}

}  // namespace

TkvObjectStream::TkvObjectStream(TkvPDStream* stream, int32_t streamNumber, TkvPDBaseDoc* doc)
    : FDoc(doc), FStreamNumber(streamNumber) {
  if (stream) Load(*stream);
}

TkvObjectStream::~TkvObjectStream() = default;

size_t TkvObjectStream::Size() const {
  return (FData ? FData->Bytes().size() : 0) + 12 * FObjectNumbers.size();
}

void TkvObjectStream::Load(TkvPDStream& stream) {
  int32_t count = stream.Dict()->LookupInt("N", 0);
  int32_t first = stream.Dict()->LookupInt("First", -1);
  if (count <= 0 || first < 0) return;

  auto data = std::make_unique<TkvMemoryDataStream>(ReadCapped(stream, kMaxDecodedSize));
  if (first > data->Size()) return;

  // The header: N pairs of object number and offset (relative to First), offsets rising.
  // Each pair takes at least four bytes, so a count beyond that is cut to what is there.
  auto header = ParserOver(nullptr, *data, 0, first);
  std::vector<int32_t> numbers;
  std::vector<int64_t> offsets;
  for (int32_t i = 0; i < count && i <= first / 4; ++i) {
    int32_t number = 0, offset = 0;
    if (!NextNonNegativeInteger(*header, number) || !NextNonNegativeInteger(*header, offset) ||
        (!offsets.empty() && offset < offsets.back())) {
      return;
    }
    numbers.push_back(number);
    offsets.push_back(offset);
  }
  FFirst = first;
  FData = std::move(data);
  FObjectNumbers = std::move(numbers);
  FOffsets = std::move(offsets);
}

std::unique_ptr<TkvPDBaseObject> TkvObjectStream::GetObject(int32_t index, int32_t number) const {
  if (index < 0 || index >= Count() || FObjectNumbers[static_cast<size_t>(index)] != number) {
    return std::make_unique<TkvPDError>();
  }
  auto i = static_cast<size_t>(index);
  int64_t size = FData->Size();
  int64_t start = std::min(FFirst + FOffsets[i], size);
  int64_t end = i + 1 < FOffsets.size() ? std::min(FFirst + FOffsets[i + 1], size) : size;
  return ParserOver(FDoc, *FData, start, end)->GetObj();
}
