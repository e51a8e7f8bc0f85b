#include "DCTJpegFixtures.h"

#include "TestSupport.h"
#include "base/RefPtr.h"
#include "filters/DCTDecode.h"
#include "filters/DCTStream.h"

namespace DCTJpegFixtures {

std::string Load(const std::string& name) {
  return TestSupport::ReadFile(std::string(ORVEX_TEST_DATA_DIR) + "/jpeg/" + name);
}

TDecoded DecodeOurs(const std::string& jpeg, int colorTransform, int chunk) {
  TestSupport::MemoryFile file(jpeg);
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), colorTransform));
  stream->Reset();
  TDecoded decoded;
  decoded.Width = stream->Decoder().Width();
  decoded.Height = stream->Decoder().Height();
  decoded.Comps = stream->Decoder().NumComps();
  if (chunk == 0) {
    for (int c = stream->GetChar(); c >= 0; c = stream->GetChar()) {
      decoded.Samples.push_back(static_cast<uint8_t>(c));
    }
  } else {
    std::vector<uint8_t> buffer(chunk);
    for (int got; (got = stream->ReadBuffer(buffer.data(), chunk)) > 0;) {
      decoded.Samples.insert(decoded.Samples.end(), buffer.begin(), buffer.begin() + got);
    }
  }
  stream->Close();
  return decoded;
}

namespace {

uint8_t At(const std::string& s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}

// The offset of the marker that ends entropy-coded data starting at from (restart
// markers end it too).
size_t EndOfEntropyData(const std::string& jpeg, size_t from) {
  for (size_t i = from; i + 1 < jpeg.size(); ++i) {
    if (At(jpeg, i) == 0xFF && At(jpeg, i + 1) != 0 && At(jpeg, i + 1) != 0xFF) return i;
  }
  return jpeg.size();
}

}  // namespace

std::vector<TSegment> Segments(const std::string& jpeg) {
  std::vector<TSegment> segments;
  size_t i = 0;
  while (i + 1 < jpeg.size()) {
    if (At(jpeg, i) != 0xFF || At(jpeg, i + 1) == 0xFF) {
      ++i;
      continue;
    }
    int marker = At(jpeg, i + 1);
    TSegment segment{marker, i, i + 2};
    bool standalone = marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7);
    if (!standalone && i + 3 < jpeg.size()) {
      segment.End = i + 2 + ((At(jpeg, i + 2) << 8) | At(jpeg, i + 3));
    }
    if (marker == 0xDA || (marker >= 0xD0 && marker <= 0xD7)) {
      segment.End = EndOfEntropyData(jpeg, segment.End);
    }
    segments.push_back(segment);
    if (marker == 0xD9) break;
    i = segment.End;
  }
  return segments;
}

std::optional<TSegment> FindSegment(const std::string& jpeg, int marker, int nth) {
  for (const TSegment& segment : Segments(jpeg)) {
    if (segment.Marker == marker && nth-- == 0) return segment;
  }
  return std::nullopt;
}

std::string WithoutSegments(const std::string& jpeg, int marker) {
  std::string out;
  size_t copied = 0;
  for (const TSegment& segment : Segments(jpeg)) {
    if (segment.Marker != marker) continue;
    out.append(jpeg, copied, segment.Start - copied);
    copied = segment.End;
  }
  out.append(jpeg, copied, std::string::npos);
  return out;
}

}  // namespace DCTJpegFixtures
