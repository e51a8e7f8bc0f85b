#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/PDElement.h"
#include "fonts/DecodedChar.h"
#include "fonts/FontFileType.h"
#include "fonts/PDCMapParser.h"
#include "objects/PDRect.h"

class TkvPDBaseObject;

// A font matrix [a b c d e f].
using TkvFontMatrix = std::array<double, 6>;

// A font as the interpreter and the devices use it: it turns the code units of a shown string
// into character values, glyph names and advances, and carries the metrics, flags and the
// embedded program that drawing needs. One font object is made per font resource; simple fonts
// are TkvPD8bitFont, composite (Type0) fonts TkvPDCIDFont.
class TkvPDFont : public TkvPDElement {
 public:
  // The font for a font dictionary found under resourceName in a resource dictionary;
  // nullptr when fontDict is missing or has no Subtype name. The resources are the resource
  // dictionary the font was found in (it stands for the resource object of the page or form).
  static std::unique_ptr<TkvPDFont> CreateFont(TkvPDDocument* document, TkvPDDictionary* resources,
                                               TkvPDDictionary* fontDict, std::string resourceName);

  virtual bool IsCIDFont() const { return false; }
  // The writing mode: 0 for every font.
  virtual int GetWMode() const { return 0; }
  // Decodes the character at index (1-based) of text into out; false when the font cannot.
  virtual bool DecodeChar(std::u16string_view text, int index, TkvDecodedChar& out) = 0;
  // The advance of a character per unit of font size.
  virtual double GetCharWidth(uint16_t /*code*/) const { return 0; }

  // The decoded embedded font program, read on the first call; nullptr when the font has none
  // (or its stream holds no data).
  const std::vector<uint8_t>* GetFontProgram();

  bool IsBold() const { return FBoldByName || (FFlags & 262144) != 0; }
  bool IsItalic() const { return FItalicByName || (FFlags & 64) != 0; }
  bool IsFixedPitch() const { return (FFlags & 1) != 0; }
  bool IsSerif() const { return (FFlags & 2) != 0; }
  bool IsSymbolic() const { return (FFlags & 4) != 0; }
  // The font's ToUnicode map, or nullptr.
  const TkvPDCMapParser* GetToUnicode() const { return FToUnicode.get(); }

  const std::string& ResourceName() const { return FResourceName; }
  TkvPDDictionary* Resources() const { return FResources; }
  TkvFontFileType FontType() const { return FFontType; }
  const TkvFontMatrix& FontMatrix() const { return FFontMatrix; }
  double Ascent() const { return FAscent; }
  double Descent() const { return FDescent; }
  const TkvPDRect& FontBBox() const { return FFontBBox; }
  const std::string& FontName() const { return FFontName; }
  uint32_t Flags() const { return FFlags; }
  int MissingWidth() const { return FMissingWidth; }
  // Object number of the font-file stream, -1 when there is none.
  int32_t FontFileRef() const { return FFontFileRef; }
  // 0 not embedded, 1 embedded, 2 embedded subset.
  int Embedding() const { return FEmbedding; }

 protected:
  TkvPDFont(TkvPDDocument* document, TkvPDDictionary* resources, TkvPDDictionary* fontDict,
            std::string resourceName, TkvFontFileType fontType);

  // Reads a FontDescriptor (not a dictionary: nothing but the defaults). baseFont is the font
  // dictionary's BaseFont as stored, whose subset tag decides the embedding.
  void ReadFontDescriptor(TkvPDBaseObject* descriptor, std::string_view baseFont);
  // Parses the "ToUnicode" stream of dict into FToUnicode; a map that does not parse is left
  // out.
  void ReadToUnicode(TkvPDDictionary* dict);
  // Up to six numbers of a "FontMatrix" array; nullopt unless obj is an array of at least six
  // elements (elements that are not numbers count as 0).
  static std::optional<TkvFontMatrix> ReadFontMatrix(TkvPDBaseObject* obj);

  std::string FResourceName;
  TkvPDDictionary* FResources;
  TkvFontFileType FFontType;
  TkvFontMatrix FFontMatrix = {1, 0, 0, 1, 0, 0};
  double FDescent = 0;
  double FAscent = 0;
  TkvPDRect FFontBBox{0, 0, 0, 0};
  std::string FFontName;
  std::optional<std::unique_ptr<std::vector<uint8_t>>> FFontProgram;  // empty until loaded
  uint32_t FFlags = 2;
  int FMissingWidth = 0;
  int32_t FFontFileRef = -1;
  bool FBoldByName = false;
  bool FItalicByName = false;
  int FEmbedding = 0;
  std::unique_ptr<TkvPDCMapParser> FToUnicode;

 private:
  void ReadFontFile(TkvPDDictionary* descriptor);
  void ReadDescriptorMetrics(TkvPDDictionary* descriptor);
};
