#pragma once

#include <QImage>

#include <string>
#include <vector>

class PageFile;

// Writes page images to files: a name ending in .ppm as binary PPM, any other in the image
// format its ending names. Each file appears whole under its name (PageFile).
class PageImageWriter {
 public:
  // False, with the reason in error, when the file could not be written; the target is then
  // as it was.
  bool Write(const QImage& image, const std::string& fileName, std::string& error);

 private:
  // The image's rows as PPM's RGB bytes, a block of rows at a time, without a converted copy
  // of the whole page.
  bool WritePpm(const QImage& page, PageFile& file);
  // In the format the name's ending names, through Qt's image writers.
  static bool WriteFormat(const QImage& image, const std::string& fileName, PageFile& file,
                          std::string& error);

  std::vector<unsigned char> FBlock;
};
