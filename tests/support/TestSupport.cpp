#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "streams/FileStream.h"
#include "streams/MemoryStream.h"
#include "streams/StreamExceptions.h"

namespace TestSupport {

MemoryFile::MemoryFile(std::string_view bytes)
    : FData(std::make_unique<TkvMemoryDataStream>(bytes)) {}

TkvRefPtr<TkvBaseStream> MemoryFile::Stream() {
  return TkvRefPtr<TkvBaseStream>::Adopt(new TkvFileStream(FData.get(), 0, FData->Size(), false));
}

std::string ReadAllChars(TkvStream& stream, size_t limit) {
  std::string out;
  stream.Reset();
  for (int c = stream.GetChar(); c >= 0 && out.size() < limit; c = stream.GetChar()) {
    out += static_cast<char>(c);
  }
  stream.Close();
  return out;
}

std::string ReadInChunks(TkvStream& stream, int chunk) {
  std::string out;
  std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
  stream.Reset();
  for (int got; (got = stream.ReadBuffer(buffer.data(), chunk)) > 0;) {
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(got));
  }
  stream.Close();
  return out;
}

std::string ReadPeekingAhead(TkvStream& stream) {
  stream.Reset();
  std::string out;
  for (int peeked = stream.PeekChar(); peeked >= 0; peeked = stream.PeekChar()) {
    int got = stream.GetChar();
    EXPECT_EQ(got, peeked) << "at byte " << out.size();
    if (got != peeked) break;
    out += static_cast<char>(peeked);
  }
  EXPECT_EQ(stream.GetChar(), -1);
  stream.Close();
  return out;
}

void ExpectSameBytesAfterReset(TkvStream& stream, const std::string& expected) {
  EXPECT_EQ(ReadAllChars(stream), expected);
  stream.Reset();
  stream.GetChar();
  stream.PeekChar();
  EXPECT_EQ(ReadAllChars(stream), expected);
  EXPECT_EQ(ReadInChunks(stream, 3), expected);
}

void ExpectSourcelessReadsRaise(TkvDecode& decoder) {
  EXPECT_THROW(decoder.Reset(), ExInvalidStream);
  EXPECT_THROW(decoder.GetChar(), ExInvalidStream);
  EXPECT_THROW(decoder.PeekChar(), ExInvalidStream);
  uint8_t byte;
  EXPECT_THROW(decoder.Read(&byte, 1), ExInvalidStream);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

std::string CaseName(size_t index, std::string_view text) {
  constexpr size_t kMaxText = 48;
  std::string name = std::to_string(index);
  bool gap = true;
  for (char c : text) {
    if (name.size() >= kMaxText) break;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  if (name.size() == std::to_string(index).size()) name += text.empty() ? "_empty" : "_punctuation";
  return name;
}

std::string Serialise(TkvPDBaseObject& object) {
  TkvMemoryDataStream data;
  auto target = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&data, 0, 0, false));
  object.WriteTo(target.Get(), nullptr);
  return std::string(data.Bytes().begin(), data.Bytes().end());
}

std::string CorpusDir() {
  std::string dir = std::string(ORVEX_SHARED_DIR) + "/corpus";
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

std::string CorpusFile(std::string_view name) {
  std::string dir = CorpusDir();
  if (dir.empty()) return {};
  std::string path = dir + "/" + std::string(name);
  return std::filesystem::exists(path) ? path : std::string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace TestSupport
