#include "fonts/PDEncoding.h"

#include <utility>

// The tables themselves are generated from data/encodings and data/afm (EncodingData.cpp).

namespace PDEncoding {

const TkvEncodingTable* EncodingByName(std::string_view name) {
  static constexpr std::pair<std::string_view, const TkvEncodingTable*> kNamed[] = {
      {"StandardEncoding", &StandardEncoding}, {"MacRomanEncoding", &MacRomanEncoding},
      {"WinAnsiEncoding", &WinAnsiEncoding},   {"MacExpertEncoding", &MacExpertEncoding},
      {"PDFDocEncoding", &PDFDocEncoding},
  };
  for (const auto& [encodingName, table] : kNamed) {
    if (encodingName == name) return table;
  }
  return nullptr;
}

}  // namespace PDEncoding
