// The CMap parser: the input is an embedded CMap program; its first bytes are also decoded
// through it as text, as a font's strings are.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/PDFProcessor.h"
#include "fonts/PDCMap.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

constexpr size_t kDecodedBytes = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view program(reinterpret_cast<const char*>(data), size);
  try {
    auto source = TkvRefPtr<TkvStream>::Adopt(
        new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(program)));
    TkvPDStream stream(std::move(source), std::make_unique<TkvPDDictionary>(nullptr));
    std::unique_ptr<TkvPDCMap> cmap = TkvPDCMap::CreateFromStream(&stream, "", "");
    if (!cmap) return 0;
    std::u16string text;
    for (char c : program.substr(0, std::min(kDecodedBytes, program.size()))) {
      text += static_cast<char16_t>(static_cast<uint8_t>(c));
    }
    for (int index = 1; index <= static_cast<int>(text.size());) {
      int count = 0;
      cmap->Decode(text, index, false, count);
      cmap->DecodeCID(text, index, count);
      index += count > 0 ? count : 1;
    }
  } catch (const EPDFProcessor&) {
  }
  return 0;
}
