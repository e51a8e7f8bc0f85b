#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Object.h"

class TkvStream;

// Decodes embedded JBIG2 data (segments without the file header) with jbig2dec into the
// bitmap of its page. The page comes out as the image code reads 1-bit samples: rows of
// (Width + 7) / 8 bytes, most significant bit first, 0 for black and 1 for white (JBIG2
// itself codes black as 1); polarity 0 (an image /Decode [1 0]) swaps the two.
class TkvJBIG2Decode : public TkvObject {
 public:
  // Data and global segments are fed to the library in pieces of this size.
  static constexpr size_t kChunkSize = 4096;
  // The library's allocations for one decode stay below this, whatever the data declares.
  static constexpr size_t kMemoryLimit = size_t{256} << 20;

  // Reads data (and globals, the decoded /JBIG2Globals stream, when not nullptr) from where
  // they stand. Damaged data ends quietly with what the library made of it. Returns false,
  // with rows empty, when no page came out; Width and Height then keep their values.
  bool Decode(TkvStream& data, TkvStream* globals, uint8_t polarity, std::vector<uint8_t>& rows);
  // Decode without global segments.
  bool Decode(TkvStream& data, uint8_t polarity, std::vector<uint8_t>& rows) {
    return Decode(data, nullptr, polarity, rows);
  }

  // The size of the page of the last successful decode; 0 before.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  int FWidth = 0;
  int FHeight = 0;
};
