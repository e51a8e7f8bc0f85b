#include "RenderCommand.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Options.h"
#include "PageRange.h"
#include "RenderModule.h"
#include "document/PDDocument.h"
#include "kvPDFDoc.h"
#include "streams/MemoryDataStream.h"

namespace {

constexpr double kDefaultDpi = 150;

// The file name for page: the pattern's first %d replaced by the number.
std::string OutputName(const std::string& pattern, int page) {
  size_t at = pattern.find("%d");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + std::to_string(page) + pattern.substr(at + 2);
}

bool ParseNumber(const std::string& text, double& value) {
  auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && ptr == text.data() + text.size();
}

// Pixels for a length in points at dpi: the covering whole number of pixels.
int Pixels(double points, double dpi) {
  return std::max(1, static_cast<int>(std::ceil(points * dpi / 72 - 0.01)));
}

// Writes image as a binary PPM (P6).
bool WritePpm(const QImage& image, const std::string& fileName) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", rgb.width(), rgb.height());
  const size_t rowBytes = static_cast<size_t>(rgb.width()) * 3;
  bool complete = true;
  if (static_cast<size_t>(rgb.bytesPerLine()) == rowBytes) {
    complete = std::fwrite(rgb.constBits(), 1, rowBytes * static_cast<size_t>(rgb.height()),
                           file) == rowBytes * static_cast<size_t>(rgb.height());
  } else {
    for (int y = 0; y < rgb.height() && complete; ++y) {
      complete = std::fwrite(rgb.constScanLine(y), 1, rowBytes, file) == rowBytes;
    }
  }
  return std::fclose(file) == 0 && complete;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Renders one page into image (resized as needed) and writes it; false (with a message)
// when it fails.
bool RenderPage(TkvPDFDocument& document, int page, double dpi, int rotation, bool direct,
                const std::string& fileName, QImage& image) {
  double width = 0, height = 0;
  document.GetPageSize(page, TkvMeasurementUnit::muPoints, width, height);
  bool turned = std::abs(rotation) % 180 == 90;
  int pixelsWide = Pixels(turned ? height : width, dpi);
  int pixelsHigh = Pixels(turned ? width : height, dpi);
  if (image.width() != pixelsWide || image.height() != pixelsHigh) {
    image = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
  }
  {
    QPainter painter(&image);
    if (direct) {
      document.RenderPageDirect(painter, page, dpi, dpi, rotation);
    } else {
      TkvMemoryDataStream picture;
      document.RenderPageToMetafile(picture, page, dpi, dpi);
      document.DrawPageMetafile(painter, picture, rotation, pixelsWide, pixelsHigh);
    }
  }
  bool written = EndsWith(fileName, ".ppm") ? WritePpm(image, fileName)
                                            : image.save(QString::fromStdString(fileName));
  if (!written) {
    std::cerr << "orvex render: cannot write " << fileName << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "dpi", "rotate", "password", "out"}, {"direct"});
  if (!options.Ok() || options.Operands().size() != 1 || !options.Value("out")) {
    if (!options.Ok()) std::cerr << "orvex render: " << options.Error() << "\n";
    std::cerr << kRenderUsage;
    return 1;
  }
  double dpi = kDefaultDpi, rotate = 0;
  if (auto text = options.Value("dpi");
      text && (!ParseNumber(*text, dpi) || dpi <= 0 || dpi > 2400)) {
    std::cerr << "orvex render: bad resolution '" << *text << "'\n";
    return 1;
  }
  if (auto text = options.Value("rotate");
      text && (!ParseNumber(*text, rotate) || std::fmod(rotate, 90) != 0)) {
    std::cerr << "orvex render: the rotation must be a multiple of 90\n";
    return 1;
  }
  int rotation = static_cast<int>(std::fmod(rotate, 360));
  if (rotation < 0) rotation += 360;
  PageRange range = PageRange::All();
  if (auto text = options.Value("pages")) {
    auto parsed = PageRange::Parse(*text);
    if (!parsed) {
      std::cerr << "orvex render: bad page range '" << *text << "'\n";
      return 1;
    }
    range = *parsed;
  }

  TkvPDFDocument document;
  try {
    document.SetCMapFolder(QCoreApplication::applicationDirPath().toStdString() + "/cmaps");
    std::string password = options.Value("password").value_or("");
    bool asked = false;
    document.OnPassword = [&](TkvCustomPDFDocument&, std::string& answer, bool& carryOn, int) {
      answer = password;
      carryOn = !asked;  // one try with the password given
      asked = true;
    };
    if (!document.LoadFromFile(options.Operands()[0])) {
      std::cerr << "Encrypted PDF: Password required for loading\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }

  int failures = 0;
  QImage image;  // reused from page to page
  int32_t pages = document.Document() ? document.Document()->PagesFound() : 0;
  for (int page : range.Pages(pages)) {
    try {
      if (!RenderPage(document, page, dpi, rotation, options.Flag("direct"),
                      OutputName(*options.Value("out"), page), image)) {
        ++failures;
      }
    } catch (const std::exception& error) {
      std::cerr << "orvex render: page " << page << ": " << error.what() << "\n";
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
