#include "fonts/PDCMap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "base/PDFProcessor.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"

namespace {

// Predefined CMaps build on one another through usecmap a level or two deep; anything deeper
// is a loop or a hostile file.
constexpr size_t kMaxUseCMapDepth = 8;
// The largest predefined CMap files are below a megabyte.
constexpr size_t kMaxCMapBytes = size_t{16} << 20;

// The text of the CMap file name in folder; nothing when the name is unsafe, the folder is
// not set or the file does not exist.
std::optional<std::string> ReadCMapFile(const std::string& folder, const std::string& name) {
  if (folder.empty() || !TkvPDCMap::IsSafeCMapName(name)) return std::nullopt;
  std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxCMapBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// Reads the CMap that parser names with usecmap (and the one that names, and so on) from
// folder, and puts their mappings under its own. chain holds the names being read, so a CMap
// that uses itself, directly or through others, ends the chain.
void ReadUsedCMaps(TkvPDCMapParser& parser, const std::string& folder,
                   std::vector<std::string>& chain) {
  const std::string& used = parser.UseCMapName();
  if (used.empty() || chain.size() >= kMaxUseCMapDepth ||
      std::find(chain.begin(), chain.end(), used) != chain.end()) {
    return;
  }
  std::optional<std::string> text = ReadCMapFile(folder, used);
  if (!text) return;
  TkvPDCMapParser usedParser(*text);
  chain.push_back(used);
  ReadUsedCMaps(usedParser, folder, chain);
  chain.pop_back();
  parser.InsertUsedCMap(usedParser);
}

// An embedded CMap program and the CMaps it builds on. A /UseCMap stream is read like the
// CMap itself; visited holds the object numbers on the way, so a loop of streams ends.
std::unique_ptr<TkvPDCMapParser> ParseEmbedded(TkvPDStream* stream, const std::string& folder,
                                               std::set<int32_t>& visited) {
  auto parser = std::make_unique<TkvPDCMapParser>(stream->ReadAll(kMaxCMapBytes));
  std::vector<std::string> chain;
  if (!parser->UseCMapName().empty()) {
    ReadUsedCMaps(*parser, folder, chain);
    return parser;
  }
  TkvPDBaseObject* useCMap = stream->Dict()->Lookup("UseCMap");
  if (useCMap && useCMap->IsName()) {
    std::string name = static_cast<TkvPDName*>(useCMap)->Value();
    if (std::optional<std::string> text = ReadCMapFile(folder, name)) {
      TkvPDCMapParser used(*text);
      chain.push_back(name);
      ReadUsedCMaps(used, folder, chain);
      parser->InsertUsedCMap(used);
    }
  } else if (useCMap && useCMap->IsStream() && visited.size() < kMaxUseCMapDepth &&
             visited.insert(useCMap->ObjNum()).second) {
    parser->InsertUsedCMap(*ParseEmbedded(static_cast<TkvPDStream*>(useCMap), folder, visited));
  }
  return parser;
}

bool MatchesCodespace(const TkvCodespaceRange& range, std::u16string_view bytes) {
  for (int k = 0; k < range.Length; ++k) {
    int shift = 8 * (range.Length - 1 - k);
    unsigned low = (range.Low >> shift) & 0xFF;
    unsigned high = (range.High >> shift) & 0xFF;
    unsigned byte = bytes[static_cast<size_t>(k)];
    if (byte < low || byte > high) return false;
  }
  return true;
}

}  // namespace

bool TkvPDCMap::IsSafeCMapName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::unique_ptr<TkvPDCMap> TkvPDCMap::CreateFromStream(TkvPDStream* stream,
                                                       std::string collectionUCS2,
                                                       const std::string& folder) {
  std::unique_ptr<TkvPDCMap> cmap(new TkvPDCMap("Custom", std::move(collectionUCS2)));
  std::set<int32_t> visited;
  if (stream->ObjNum() >= 0) visited.insert(stream->ObjNum());
  cmap->FParser = ParseEmbedded(stream, folder, visited);
  cmap->FWMode = cmap->FParser->WMode();
  return cmap;
}

std::unique_ptr<TkvPDCMap> TkvPDCMap::CreateByName(std::string collectionUCS2, std::string name,
                                                   const std::string& folder) {
  if (name == "Identity" || name == "Identity-H" || name == "Identity-V") {
    std::unique_ptr<TkvPDCMap> cmap(new TkvPDCMap(name, std::move(collectionUCS2)));
    cmap->FWMode = name == "Identity-V" ? 1 : 0;
    cmap->FFolder = folder;
    cmap->FUCS2Name = cmap->FCollectionUCS2;
    return cmap;
  }
  std::optional<std::string> text = ReadCMapFile(folder, name);
  if (!text) return nullptr;
  std::unique_ptr<TkvPDCMap> cmap(new TkvPDCMap(name, std::move(collectionUCS2)));
  cmap->FParser = std::make_unique<TkvPDCMapParser>(*text);
  std::vector<std::string> chain{name};
  ReadUsedCMaps(*cmap->FParser, folder, chain);
  cmap->FWMode = cmap->FParser->WMode();
  // The Unicode table of the collection the CMap itself names.
  cmap->FFolder = folder;
  cmap->FUCS2Name = cmap->FParser->Registry() + "-" + cmap->FParser->Ordering() + "-UCS2";
  return cmap;
}

uint16_t TkvPDCMap::Decode(std::u16string_view text, int index, bool hasProgram,
                           int& byteCount) const {
  return CIDToValue(DecodeCID(text, index, byteCount), hasProgram);
}

int64_t TkvPDCMap::DecodeCID(std::u16string_view text, int index, int& byteCount) const {
  if (index < 1 || static_cast<size_t>(index) > text.size()) {
    byteCount = 1;
    return 0;
  }
  size_t pos = static_cast<size_t>(index) - 1;
  if (!FParser) {
    // Identity: two bytes of a literal string make one code; a lone element (the last byte of
    // an odd-length string, or a four-digit hex group) is the code itself.
    byteCount = 2;
    if (text.size() - pos >= 2) return (text[pos] & 0xFF) * 256 + (text[pos + 1] & 0xFF);
    return text[pos];
  }
  int64_t cid = DecodeByCodespace(text, pos, byteCount);
  if (cid < 0) {
    byteCount = 1;
    cid = FParser->Lookup(text[pos]);
  }
  return cid < 0 ? 0 : cid;
}

// A literal string reaches the font byte by byte; the codespace ranges tell how many of those
// bytes make one code (1 to 4). -1 when the bytes at pos fit no codespace range, or when the
// element is a whole code already (a hex group, or the last element of the text).
int64_t TkvPDCMap::DecodeByCodespace(std::u16string_view text, size_t pos, int& byteCount) const {
  size_t remaining = text.size() - pos;
  if (remaining < 2) return -1;
  size_t longest = std::min<size_t>(4, remaining);
  for (size_t length = 1; length <= longest; ++length) {
    std::u16string_view bytes = text.substr(pos, length);
    if (std::any_of(bytes.begin(), bytes.end(), [](char16_t unit) { return unit > 0xFF; })) {
      return -1;
    }
    for (const TkvCodespaceRange& range : FParser->CodespaceRanges()) {
      if (static_cast<size_t>(range.Length) != length || !MatchesCodespace(range, bytes)) continue;
      int64_t code = 0;
      for (char16_t unit : bytes) code = code * 256 + unit;
      byteCount = static_cast<int>(length);
      return std::max<int64_t>(FParser->Lookup(code), 0);
    }
  }
  return -1;
}

uint16_t TkvPDCMap::CIDToValue(int64_t cid, bool hasProgram) const {
  const TkvPDCMapParser* table = hasProgram ? nullptr : UCS2Parser();
  if (!table) return static_cast<uint16_t>(cid);
  int64_t unicode = table->Lookup(cid);
  return unicode < 0 ? 0 : static_cast<uint16_t>(unicode);
}

const TkvPDCMapParser* TkvPDCMap::UCS2Parser() const {
  if (!FUCS2Read) {
    FUCS2Read = true;
    if (std::optional<std::string> table = ReadCMapFile(FFolder, FUCS2Name)) {
      try {
        FUCS2Parser = std::make_unique<TkvPDCMapParser>(*table);
      } catch (const EPDFProcessor&) {
        // A damaged table file: the font's values stay CIDs, as without the file.
      }
    }
  }
  return FUCS2Parser.get();
}
