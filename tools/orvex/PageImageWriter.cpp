#include "PageImageWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "PageFile.h"

namespace {

// Bytes converted and written at once.
constexpr size_t kBlockBytes = size_t{256} << 10;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// One row of RGB32 pixels as R, G, B bytes. out has room for one byte more than the row:
// each pixel is stored as four bytes, the fourth overwritten by the next pixel.
void PackRow(const QRgb* pixels, int width, unsigned char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    // 0xAARRGGBB byte-swapped is 0xBBGGRRAA; shifted, its bytes in memory are R, G, B, 0.
    auto rgb = [](QRgb pixel) -> uint64_t { return __builtin_bswap32(pixel) >> 8; };
    int x = 0;
    // Four pixels make twelve bytes: stored as eight and four.
    for (; x + 4 <= width; x += 4, out += 12) {
      uint64_t p0 = rgb(pixels[x]), p1 = rgb(pixels[x + 1]), p2 = rgb(pixels[x + 2]),
               p3 = rgb(pixels[x + 3]);
      uint64_t first = p0 | p1 << 24 | p2 << 48;
      auto second = static_cast<uint32_t>(p2 >> 16 | p3 << 8);
      std::memcpy(out, &first, sizeof first);
      std::memcpy(out + 8, &second, sizeof second);
    }
    for (; x < width; ++x, out += 3) {
      auto last = static_cast<uint32_t>(rgb(pixels[x]));
      std::memcpy(out, &last, sizeof last);
    }
  } else {
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<unsigned char>(qRed(pixels[x]));
      out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
      out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
    }
  }
}

}  // namespace

bool PageImageWriter::Write(const QImage& image, const std::string& fileName, std::string& error) {
  PageFile file(fileName);
  if (!file.Open(error)) return false;
  bool written = EndsWith(fileName, ".ppm") ? WritePpm(image, file)
                                            : WriteFormat(image, fileName, file, error);
  if (!written) {
    if (error.empty()) error = std::strerror(errno);
    return false;
  }
  return file.Commit(error);
}

bool PageImageWriter::WritePpm(const QImage& page, PageFile& file) {
  const QImage image =
      page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  if (!file.Write(header.data(), header.size())) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const int rowsPerBlock =
      std::min(height, static_cast<int>(std::max<size_t>(1, kBlockBytes / rowBytes)));
  FBlock.resize(rowBytes * static_cast<size_t>(rowsPerBlock) + 1);
  for (int top = 0; top < height; top += rowsPerBlock) {
    int rows = std::min(rowsPerBlock, height - top);
    for (int y = 0; y < rows; ++y) {
      PackRow(reinterpret_cast<const QRgb*>(image.constScanLine(top + y)), width,
              FBlock.data() + static_cast<size_t>(y) * rowBytes);
    }
    if (!file.Write(FBlock.data(), rowBytes * static_cast<size_t>(rows))) return false;
  }
  return true;
}

bool PageImageWriter::WriteFormat(const QImage& image, const std::string& fileName, PageFile& file,
                                  std::string& error) {
  QFile device;
  if (!device.open(file.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    error = device.errorString().toStdString();
    return false;
  }
  QImageWriter writer(&device,
                      QFileInfo(QString::fromStdString(fileName)).suffix().toLower().toLatin1());
  if (!writer.write(image)) {
    error = writer.errorString().toStdString();
    return false;
  }
  device.close();  // flushes what Qt buffered; the descriptor stays the page file's
  if (device.error() != QFileDevice::NoError) {
    error = device.errorString().toStdString();
    return false;
  }
  return true;
}
