// JPEG 2000 decoding (JPX data is passed through the filter chain and decoded by the
// image code): the input is a JP2 file or a codestream.
#include <cstdint>
#include <string>

#include "content/PDImageJPX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool alpha : {false, true}) {
    TkvPDImageJPX image;
    TkvPDImageJPX::TRequest request;
    request.WantAlpha = alpha;
    request.ColorComponents = alpha ? 3 : 0;
    // Smaller than a page's bound: the bound is checked the same way before decoding, and
    // inputs that fit decode in milliseconds, which keeps the executions per second up.
    request.MaxSamples = int64_t{1} << 18;
    image.Decode(std::string(reinterpret_cast<const char*>(data), size), request);
  }
  return 0;
}
