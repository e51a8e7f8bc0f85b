// Document open and object fetch: the input is a file. What a reader does after opening
// it is done too: every object fetched (stream data decoded, within a bound), the catalog,
// the page tree, the first pages' boxes and the document information.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/PDFProcessor.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocInfo.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"

namespace {

constexpr int32_t kMaxObjects = 4096;
constexpr int32_t kMaxPages = 16;
constexpr size_t kMaxStreamBytes = size_t{1} << 20;

void ReadEverything(TkvPDDocument& document) {
  TkvPDBaseDoc& base = *document.BaseDoc();
  int32_t last = std::min(document.LastObjectNumber(), kMaxObjects);
  for (int32_t number = 0; number <= last; ++number) {
    TkvPDBaseObject* object = base.GetObject(number);
    if (object && object->IsStream()) {
      static_cast<TkvPDStream*>(object)->ReadAll(kMaxStreamBytes);
    }
  }
  int32_t pages = std::min(document.PagesFound(), kMaxPages);
  for (int32_t number = 1; number <= pages; ++number) {
    if (TkvPDPage* page = document.Page(number)) {
      page->MediaBox();
      page->CropBox();
      page->Rotate();
    }
  }
  document.DocInfo()->Title();
  document.DocInfo()->CreationDate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TkvMemoryDataStream file{std::string_view(reinterpret_cast<const char*>(data), size)};
  TkvPDDocument document;
  try {
    document.Open(&file);
    ReadEverything(document);
  } catch (const EPDFProcessor&) {
    // A clear refusal is a correct answer to a broken file.
  }
  return 0;
}
