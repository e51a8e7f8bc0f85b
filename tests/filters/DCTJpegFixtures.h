#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Helpers shared by the DCT decoder tests: the JPEG fixtures, decoding through the
// engine's DCT filter stream, and finding marker segments to damage or edit.
namespace DCTJpegFixtures {

// Bytes of tests/data/jpeg/<name>.
std::string Load(const std::string& name);

struct TDecoded {
  int Width = 0;
  int Height = 0;
  int Comps = 0;
  std::vector<uint8_t> Samples;
};

// Decodes through a TkvDCTStream with the given ColorTransform parameter, reading in
// chunks of chunk bytes with ReadBuffer (0: byte by byte with GetChar).
TDecoded DecodeOurs(const std::string& jpeg, int colorTransform = -1, int chunk = 4096);

// One marker segment of a JPEG file.
struct TSegment {
  int Marker = 0;
  // Offset of the 0xFF that starts the marker, and the offset just past the segment
  // (past the entropy-coded data for a start-of-scan).
  size_t Start = 0;
  size_t End = 0;
};

// The segments of a JPEG file in order, from SOI to EOI; restart markers inside
// entropy-coded data are listed as segments of their own.
std::vector<TSegment> Segments(const std::string& jpeg);
// The nth segment of jpeg with the given marker.
std::optional<TSegment> FindSegment(const std::string& jpeg, int marker, int nth = 0);
// The file without every segment with the given marker.
std::string WithoutSegments(const std::string& jpeg, int marker);

}  // namespace DCTJpegFixtures
