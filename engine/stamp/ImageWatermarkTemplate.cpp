#include "stamp/ImageWatermarkTemplate.h"

#include <fstream>
#include <iterator>

#include "stamp/JpegImage.h"
#include "stamp/StampCanvas.h"
#include "stamp/StampExceptions.h"

void TkvImageWatermarkTemplate::LoadFromFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw ExStampError("Cannot open image file (" + fileName + ")");
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw ExStampError("Cannot read image file (" + fileName + ")");
  Image = TkvJpegImage::FromJpeg(std::move(data));
}

void TkvImageWatermarkTemplate::Draw(TkvStampCanvas& canvas, const TkvStampContext&) const {
  if (!Image) throw ExStampError("No image to stamp");
  canvas.DrawImage(Image, X, Y, Width, Height, Style.Opacity);
}
