#pragma once

#include <memory>
#include <string>

#include "stamp/BoxWatermarkTemplate.h"

class TkvJpegImage;

// A JPEG image stretched into the box whose top-left corner is (X, Y). The style's opacity
// applies; its pen and brush do not.
class TkvImageWatermarkTemplate : public TkvBoxWatermarkTemplate {
 public:
  // Reads a JPEG file; ExStampError when it cannot be read or is not a JPEG image.
  void LoadFromFile(const std::string& fileName);
  void Draw(TkvStampCanvas& canvas, const TkvStampContext& context) const override;

  std::shared_ptr<const TkvJpegImage> Image;
};
