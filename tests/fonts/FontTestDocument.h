#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "PdfBuilder.h"
#include "document/PDDocument.h"
#include "fonts/PDFont.h"
#include "streams/MemoryDataStream.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDStream;

// A document opened from the objects of a PdfBuilder (a catalog and page tree are added), from
// which fonts are built by object number.
class FontTestDocument {
 public:
  // cmapFolder is where the document finds predefined CMaps.
  explicit FontTestDocument(PdfBuilder pdf, const std::string& cmapFolder = "");

  TkvPDBaseObject* Object(int number);
  TkvPDDictionary* Dict(int number);
  // The stream object number, or nullptr.
  TkvPDStream* Stream(int number);
  // The font built from the dictionary of object number (resource name "F1").
  std::unique_ptr<TkvPDFont> Font(int number);

 private:
  std::string FBytes;
  TkvMemoryDataStream FData;
  TkvPDDocument FDocument;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return FPath; }
  // Writes a file into the folder.
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path FPath;
};

// The folder of predefined CMaps the build assembles; empty when it has not been built.
std::string BuiltCMapFolder();

// Code units of a literal string: one per byte.
std::u16string LiteralText(const std::string& bytes);
