#include "filters/RunLengthEncode.h"

#include <algorithm>

namespace {

constexpr size_t kMaxRun = 128;
constexpr char kEndOfData = static_cast<char>(128);

size_t RunAt(std::string_view data, size_t at) {
  size_t end = at + 1;
  while (end < data.size() && end - at < kMaxRun && data[end] == data[at]) ++end;
  return end - at;
}

}  // namespace

std::string TkvRunLengthEncode::Encode(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / kMaxRun + 2);
  size_t at = 0;
  while (at < data.size()) {
    size_t run = RunAt(data, at);
    if (run >= 2) {
      out += static_cast<char>(257 - run);
      out += data[at];
      at += run;
      continue;
    }
    // A literal group runs up to the next repeat (or 128 bytes).
    size_t end = at + 1;
    while (end < data.size() && end - at < kMaxRun && RunAt(data, end) < 2) ++end;
    out += static_cast<char>(end - at - 1);
    out.append(data.substr(at, end - at));
    at = end;
  }
  out += kEndOfData;
  return out;
}
