#include "FontTestDocument.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "document/PDBaseDoc.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

FontTestDocument::FontTestDocument(PdfBuilder pdf, const std::string& cmapFolder)
    : FBytes(pdf.OnePageTree().Build()), FData(std::string_view(FBytes)) {
  FDocument.SetCMapFolder(cmapFolder);
  FDocument.Open(&FData);
}

TkvPDBaseObject* FontTestDocument::Object(int number) {
  return FDocument.BaseDoc()->GetObject(number);
}

TkvPDDictionary* FontTestDocument::Dict(int number) {
  TkvPDBaseObject* object = Object(number);
  return object && object->IsDictionary() ? static_cast<TkvPDDictionary*>(object) : nullptr;
}

TkvPDStream* FontTestDocument::Stream(int number) {
  TkvPDBaseObject* object = Object(number);
  return object && object->IsStream() ? static_cast<TkvPDStream*>(object) : nullptr;
}

std::unique_ptr<TkvPDFont> FontTestDocument::Font(int number) {
  return TkvPDFont::CreateFont(&FDocument, nullptr, Dict(number), "F1");
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  FPath = std::filesystem::temp_directory_path() /
          ("orvex-fonts-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(FPath);
}

TempFolder::~TempFolder() {
  std::error_code error;
  std::filesystem::remove_all(FPath, error);
}

void TempFolder::Write(const std::string& name, const std::string& text) const {
  std::ofstream out(FPath / name, std::ios::binary);
  out << text;
}

std::string BuiltCMapFolder() {
  std::error_code error;
  return std::filesystem::is_regular_file(std::string(ORVEX_CMAP_DIR) + "/Identity-H", error)
             ? std::string(ORVEX_CMAP_DIR)
             : std::string();
}

std::u16string LiteralText(const std::string& bytes) {
  std::u16string text;
  for (char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}
