#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes of one fuzz input, split into a parameter dictionary and data: an input that
// starts with "<<" carries the dictionary in its first line (at most kMaxParameterLine
// bytes); any other input is all data, so that plain files (JPEG, JBIG2 ...) serve as they
// are.
struct FuzzInput {
  static constexpr size_t kMaxParameterLine = 256;

  FuzzInput(const uint8_t* data, size_t size) : FBytes(reinterpret_cast<const char*>(data), size) {
    if (FBytes.substr(0, 2) == "<<") {
      size_t end = FBytes.substr(0, kMaxParameterLine).find('\n');
      if (end != std::string_view::npos) FSplit = end;
    }
  }

  std::string_view Parameters() const {
    return FSplit == std::string_view::npos ? std::string_view() : FBytes.substr(0, FSplit);
  }
  std::string_view Data() const {
    return FSplit == std::string_view::npos ? FBytes : FBytes.substr(FSplit + 1);
  }

 private:
  std::string_view FBytes;
  size_t FSplit = std::string_view::npos;
};
