#include "document/XRefRepair.h"

#include <algorithm>

#include "document/PDParser.h"
#include "document/XRefScanner.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "streams/FileStream.h"

namespace {

// Entries a rebuilt trailer takes over from the newest candidate that has them.
constexpr const char* kCarriedKeys[] = {"Encrypt", "ID", "Info"};

}  // namespace

TkvXRefRepair::TkvXRefRepair(TkvFileStream& fileStream, std::string_view bytes)
    : FFileStream(fileStream) {
  TkvXRefScanner scan(bytes);
  const auto& objects = scan.Objects();
  auto fileEnd = static_cast<int64_t>(bytes.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    const auto& found = objects[i];
    FEntries.Set(found.Number, {found.Offset, found.Generation, 1});
    FLastNumber = std::max(FLastNumber, found.Number);
    int64_t end = i + 1 < objects.size() ? objects[i + 1].Offset : fileEnd;
    if (auto dict = DictionaryAt(found.Offset, end, true)) {
      Classify(found.Number, found.Offset, *dict);
      if (dict->IsDictionaryOfType("XRef")) FCandidates.push_back({found.Offset, std::move(dict)});
    }
  }
  for (int64_t offset : scan.Trailers()) {
    auto next = std::upper_bound(objects.begin(), objects.end(), offset,
                                 [](int64_t at, const auto& o) { return at < o.Offset; });
    int64_t end = next == objects.end() ? fileEnd : next->Offset;
    if (auto dict = DictionaryAt(offset, end, false))
      FCandidates.push_back({offset, std::move(dict)});
  }
  std::stable_sort(FCandidates.begin(), FCandidates.end(),
                   [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
}

TkvXRefRepair::~TkvXRefRepair() = default;

std::unique_ptr<TkvPDDictionary> TkvXRefRepair::DictionaryAt(int64_t offset, int64_t end,
                                                             bool header) {
  if (end <= offset) return nullptr;
  TkvBaseStream* window = FFileStream.CreateSubStream(offset, end - offset, true);
  TkvPDParser parser(nullptr, false, std::make_unique<TkvPDLexer>(window, true));
  if (header) {
    for (int i = 0; i < 3; ++i) parser.GetObj();  // "N G obj"
  }
  std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
  if (!object->IsDictionary()) return nullptr;
  return std::unique_ptr<TkvPDDictionary>(static_cast<TkvPDDictionary*>(object.release()));
}

void TkvXRefRepair::Classify(int32_t number, int64_t offset, const TkvPDDictionary& dict) {
  if (dict.IsDictionaryOfType("Catalog")) FCatalogs.push_back({number, offset});
  if (dict.IsDictionaryOfType("ObjStm")) FObjectStreams.push_back({number, offset});
}

std::unique_ptr<TkvPDDictionary> TkvXRefRepair::TakeTrailer() {
  for (auto it = FCandidates.rbegin(); it != FCandidates.rend(); ++it) {
    if (it->Dict->LookupNF("Root")) return std::move(it->Dict);
  }
  return BuildTrailer();
}

std::unique_ptr<TkvPDDictionary> TkvXRefRepair::BuildTrailer() {
  auto trailer = std::make_unique<TkvPDDictionary>(nullptr);
  if (!FCatalogs.empty()) {
    int32_t root = FCatalogs.back().Number;
    trailer->Add("Root", std::make_unique<TkvPDIndirectRef>(root, FEntries.Get(root).Generation));
  }
  for (const char* key : kCarriedKeys) {
    for (auto it = FCandidates.rbegin(); it != FCandidates.rend(); ++it) {
      if (TkvPDBaseObject* value = it->Dict->LookupNF(key)) {
        trailer->Add(key, value->Clone());
        break;
      }
    }
  }
  return trailer;
}
