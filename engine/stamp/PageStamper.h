#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TkvJpegImage;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDDocument;
class TkvPDPage;
class TkvStampCanvas;
class TkvWatermarkTemplate;

// Draws watermark templates onto pages of a document model: each stamped page gets a content
// stream after its own (its own drawing fenced in by "q" ... "Q", so nothing it leaves in
// the graphics state bends the stamp) and the fonts, images and transparency its stamp uses,
// under names the page does not use yet. The page's shared resources are not changed: the
// page gets its own copy. An image stamped on many pages is stored once. Saving the
// document writes the stamps.
class TkvPageStamper {
 public:
  // (text, page number) -> the text with its variables replaced.
  using TkvExpander = std::function<std::u16string(const std::u16string&, int)>;

  TkvPageStamper(TkvPDDocument& document, double unitToPoints, TkvExpander expand);
  ~TkvPageStamper();
  TkvPageStamper(const TkvPageStamper&) = delete;
  TkvPageStamper& operator=(const TkvPageStamper&) = delete;

  // Draws templates onto each page of pages (numbers from 1; a page named twice is stamped
  // once). Every page is drawn before any is changed: a template that cannot be drawn
  // raises ExStampError (a page that does not exist, EPDFProcessor) with the document
  // untouched.
  void Stamp(const std::vector<int>& pages,
             const std::vector<const TkvWatermarkTemplate*>& templates);

 private:
  struct TkvPagePlan;

  TkvPagePlan Plan(int pageNo, const std::vector<const TkvWatermarkTemplate*>& templates);
  void Apply(TkvPagePlan& plan);
  void AddResources(TkvPDDictionary& resources, const TkvStampCanvas& canvas);
  void AppendContents(TkvPDDictionary& page, const std::string& stamp);
  int32_t AddObject(std::unique_ptr<TkvPDBaseObject> object);
  int32_t AddStream(std::unique_ptr<TkvPDDictionary> dict, std::string data);
  int32_t ImageObject(const std::shared_ptr<const TkvJpegImage>& image);

  TkvPDDocument& FDocument;
  double FUnitToPoints;
  TkvExpander FExpand;
  // The "q" stream that opens every stamped page's contents, made once.
  int32_t FSaveStateObject = -1;
  std::map<const TkvJpegImage*, std::pair<std::shared_ptr<const TkvJpegImage>, int32_t>> FImages;
};
