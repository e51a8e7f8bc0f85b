#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/RefPtr.h"
#include "objects/PDBaseObject.h"
#include "streams/BaseStream.h"
#include "streams/DecodeIntf.h"
#include "streams/MemoryDataStream.h"

// Helpers shared by the unit tests.
namespace TestSupport {

// Bytes held in memory, read through a file stream as a document would be.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes);
  // A new file stream over the whole block (start 0, not limited).
  TkvRefPtr<TkvBaseStream> Stream();
  TkvMemoryDataStream& Data() { return *FData; }

 private:
  std::unique_ptr<TkvMemoryDataStream> FData;
};

// Every byte a stream gives through GetChar after Reset, up to -1 (at most limit bytes).
std::string ReadAllChars(TkvStream& stream, size_t limit = 1 << 26);

// Every byte of one read pass through ReadBuffer in chunks of the given size.
std::string ReadInChunks(TkvStream& stream, int chunk);

// Every byte through GetChar after Reset, checking that PeekChar showed each one first.
std::string ReadPeekingAhead(TkvStream& stream);

// Checks that stream gives expected on every pass, also after a pass abandoned midway
// with a byte read and one looked ahead.
void ExpectSameBytesAfterReset(TkvStream& stream, const std::string& expected);

// Checks that every read of a decoder made without a source raises ExInvalidStream.
void ExpectSourcelessReadsRaise(TkvDecode& decoder);

// A byte string from byte values.
std::string Bytes(std::initializer_list<int> values);

// The name of the case at index of a parameterised suite, readable in test lists: the
// index (which keeps names unique), then the letters and digits of text, a case's input
// or purpose, with every run of other characters as one "_" (cut after 48 characters);
// "empty" or "punctuation" stands for a text without letters or digits.
std::string CaseName(size_t index, std::string_view text);

// The serialised form of an object.
std::string Serialise(TkvPDBaseObject& object);

// Path of a file of the shared corpus; empty when the corpus is absent.
std::string CorpusFile(std::string_view name);
std::string CorpusDir();

// Reads a whole file; throws std::runtime_error when it cannot.
std::string ReadFile(const std::string& path);

}  // namespace TestSupport
