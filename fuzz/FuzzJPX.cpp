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
    request.MaxSamples = int64_t{1} << 22;
    image.Decode(std::string(reinterpret_cast<const char*>(data), size), request);
  }
  return 0;
}
