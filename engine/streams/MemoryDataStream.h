#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "streams/DataStream.h"

// A growable block of memory used as a data stream: documents opened from memory,
// saved copies and recorded pages are held in one.
class TkvMemoryDataStream : public TkvDataStream {
 public:
  TkvMemoryDataStream() = default;
  explicit TkvMemoryDataStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
  explicit TkvMemoryDataStream(std::string_view bytes) : FBytes(bytes.begin(), bytes.end()) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
  const uint8_t* Memory() const override { return FBytes.data(); }

  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  std::vector<uint8_t> TakeBytes();

 private:
  std::vector<uint8_t> FBytes;
};
