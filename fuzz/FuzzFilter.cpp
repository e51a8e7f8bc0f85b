// One decoder: the input's first line is the filter's parameter dictionary in PDF syntax,
// the rest its encoded data. The decoded data is read twice, once in blocks and once a
// byte at a time, so that both read paths and the reset between them are exercised.
// ORVEX_FUZZ_FILTER names the filter.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "base/PDFProcessor.h"
#include "document/PDParser.h"
#include "filters/PDFilterManager.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

// Enough for every path of a decoder to run many times over; more only slows the runs down.
constexpr size_t kMaxDecodedBytes = size_t{1} << 18;
constexpr size_t kMaxBytewise = size_t{1} << 16;

TkvMemoryStream* StreamOver(std::string_view bytes) {
  return new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(bytes));
}

std::unique_ptr<TkvPDBaseObject> ParseParameters(std::string_view text) {
  TkvPDParser parser(nullptr, false, std::make_unique<TkvPDLexer>(StreamOver(text), true));
  return parser.GetObj();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  try {
    auto dict = std::make_unique<TkvPDDictionary>(nullptr);
    dict->Add("Filter", std::make_unique<TkvPDName>(ORVEX_FUZZ_FILTER));
    dict->Add("DecodeParms", ParseParameters(input.Parameters()));
    std::unique_ptr<TkvPDStream> stream = TkvPDFilterManager::CreateDecodedStream(
        std::move(dict), TkvRefPtr<TkvStream>::Adopt(StreamOver(input.Data())));
    if (!stream) return 0;
    stream->ReadAll(kMaxDecodedBytes);
    TkvStream& decoded = *stream->DataStream();
    decoded.Reset();
    for (size_t n = 0; n < kMaxBytewise && decoded.GetChar() >= 0; ++n) {
    }
    decoded.Close();
  } catch (const EPDFProcessor&) {
  }
  return 0;
}
