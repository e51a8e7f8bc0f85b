#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a document comes from, so that another document instance (on another thread) can
// open the same document: a file name, or the bytes of a document opened from memory.
struct TkvDocumentSource {
  std::string FileName;
  std::shared_ptr<const std::vector<uint8_t>> Bytes;
  // The password that opened the document; it stays in memory only.
  std::string Password;
  std::string CMapFolder;

  bool Empty() const { return FileName.empty() && !Bytes; }
};
