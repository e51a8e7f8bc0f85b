/*
 * Turns watermark templates into content streams and resources on the pages of a PDF document.
 * Stamp first runs Plan for each distinct page, which lets the templates draw on a canvas, and
 * then runs Apply, which writes the results into the pages. Apply merges the canvas's fonts,
 * images and opacities into a copy of the page's resources, then puts the old contents between a
 * shared "q" stream and the stamp's own stream. New objects are numbered after the document's last
 * one; the "q" stream and the images are remembered for later pages and later Stamp calls.
 */
#include "stamp/PageStamper.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "document/PDPageBox.h"
#include "filters/PDFilterManager.h"
#include "objects/ContainerCopy.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDRect.h"
#include "objects/PDStream.h"
#include "stamp/JpegImage.h"
#include "stamp/StampCanvas.h"
#include "stamp/StampExceptions.h"
#include "stamp/StampNumber.h"
#include "stamp/WatermarkTemplate.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

// A box or turn of the wrong kind is read the way viewers read it: as missing.
template <typename Read, typename Value>
Value Tolerant(Read read, Value fallback) {
  // Only ExBadPage becomes the fallback; other exceptions still reach the caller.
  try {
    return read();
  } catch (const ExBadPage&) {
    return fallback;
  }
}

// The box the page is drawn in; a page whose boxes are of the wrong kind is stamped as
// US Letter, the size readers give a page without boxes.
TkvPDPageBox ShownBox(TkvPDPage& page) {
  return Tolerant([&] { return page.ShownBox(); }, TkvPDPageBox{0, 0, 612, 792});
}
// The page's turn as one of 0, 90, 180, 270; a turn that is no multiple of 90 counts as none.
int QuarterTurn(TkvPDPage& page) {
  int rotate = Tolerant([&] { return page.Rotate(); }, 0);
  if (rotate % 90 != 0) return 0;
  // In C++ the remainder of a negative number is negative, so a full turn is added before the
  // second remainder: -90 becomes 270, and 450 becomes 90.
  return ((rotate % 360) + 360) % 360;
}

// The matrix from the page as shown (points, origin at its bottom-left corner) to the page's
// own space.
std::string ShownToPage(const TkvPDPageBox& box, int turn) {
  // Each case sends the shown page's bottom-left corner to the corner of the box that the turn
  // puts there. With turn 90 and the box 0 0 612 792, a shown point (x, y) becomes (612 - y, x),
  // so the shown origin is the box's bottom-right corner. Adding the box's edges also covers boxes
  // that do not start at (0, 0).
  double m[6];
  switch (turn) {
    case 90:
      m[0] = 0, m[1] = 1, m[2] = -1, m[3] = 0, m[4] = box.Right, m[5] = box.Bottom;
      break;
    case 180:
      m[0] = -1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = box.Right, m[5] = box.Top;
      break;
    case 270:
      m[0] = 0, m[1] = -1, m[2] = 1, m[3] = 0, m[4] = box.Left, m[5] = box.Top;
      break;
    default:
      m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = box.Left, m[5] = box.Bottom;
  }
  std::string out;
  for (double value : m) out += StampNumber::Format(value) + ' ';
  return out + "cm\n";
}

// Gives the caller a dictionary to change without touching the one value leads to. Clearing the
// numbers keeps the copy from passing for the object it was cloned from. A missing value, or one
// that is not a dictionary, gives an empty dictionary.
std::unique_ptr<TkvPDDictionary> FollowedCopy(TkvPDBaseObject* value, TkvPDObjectLookup* doc) {
  if (value && value->IsIndirectRef()) value = FollowRef(value, doc);
  if (!value || !value->IsDictionary()) return std::make_unique<TkvPDDictionary>(doc);
  std::unique_ptr<TkvPDBaseObject> copy = value->Clone();
  copy->SetNumbers(-1, -1);
  return std::unique_ptr<TkvPDDictionary>(static_cast<TkvPDDictionary*>(copy.release()));
}

std::unique_ptr<TkvPDName> Name(std::string_view name) {
  return std::make_unique<TkvPDName>(name);
}

}  // namespace

// One page's finished drawing, kept until all pages are drawn. Placement is the "cm" operator that
// Apply writes ahead of the canvas's content.
struct TkvPageStamper::TkvPagePlan {
  TkvPDPage* Page = nullptr;
  std::unique_ptr<TkvStampCanvas> Canvas;
  std::string Placement;
};

TkvPageStamper::TkvPageStamper(TkvPDDocument& document, double unitToPoints, TkvExpander expand)
    : FDocument(document), FUnitToPoints(unitToPoints), FExpand(std::move(expand)) {}

TkvPageStamper::~TkvPageStamper() = default;

void TkvPageStamper::Stamp(const std::vector<int>& pages,
                           const std::vector<const TkvWatermarkTemplate*>& templates) {
  std::vector<TkvPagePlan> plans;
  // The set lasts for one call: {3, 1, 3} plans page 3 and then page 1, but a second call to Stamp
  // stamps them again.
  std::set<int> planned;
  for (int pageNo : pages) {
    if (planned.insert(pageNo).second) plans.push_back(Plan(pageNo, templates));
  }
  for (TkvPagePlan& plan : plans) Apply(plan);
}

TkvPageStamper::TkvPagePlan TkvPageStamper::Plan(
    int pageNo, const std::vector<const TkvWatermarkTemplate*>& templates) {
  TkvPagePlan plan;
  plan.Page = FDocument.Page(pageNo);
  if (!plan.Page) throw ExStampError("Invalid page number (" + std::to_string(pageNo) + ")");
  TkvPDPageBox box = ShownBox(*plan.Page);
  int turn = QuarterTurn(*plan.Page);
  // A quarter turn swaps the sides: a 612 by 792 box turned by 90 is shown 612 high. The canvas
  // measures y down from this height, so it must be the shown one.
  double shownHeight = turn % 180 == 0 ? box.Top - box.Bottom : box.Right - box.Left;
  plan.Placement = ShownToPage(box, turn);
  TkvPDDictionary* resources = plan.Page->Resources();
  // Lets the canvas avoid names in the page's present resources. AddResources stores entries with
  // SetValue and relies on this: a name already in use would change what the page's own content
  // draws.
  auto taken = [resources](std::string_view category, std::string_view name) {
    TkvPDBaseObject* names = resources ? resources->Lookup(category) : nullptr;
    return names && names->IsDictionary() &&
           static_cast<TkvPDDictionary*>(names)->LookupNF(name) != nullptr;
  };
  plan.Canvas = std::make_unique<TkvStampCanvas>(FUnitToPoints, shownHeight, taken);
  TkvStampContext context;
  context.PageNo = pageNo;
  // Without an expander, ExpandVariables stays unset in the context.
  if (FExpand) {
    context.ExpandVariables = [this, pageNo](const std::u16string& text) {
      return FExpand(text, pageNo);
    };
  }
  // Templates draw in list order, so a later one lies over an earlier one; null entries are
  // skipped.
  for (const TkvWatermarkTemplate* stamp : templates) {
    if (stamp) stamp->Draw(*plan.Canvas, context);
  }
  return plan;
}

void TkvPageStamper::Apply(TkvPagePlan& plan) {
  TkvPDDictionary& page = *plan.Page->Dict();
  std::unique_ptr<TkvPDDictionary> resources = FollowedCopy(plan.Page->Resources(), page.Doc());
  AddResources(*resources, *plan.Canvas);
  page.SetValue("Resources", std::move(resources));
  // The first Q closes the "q" of the opening stream. The pair after it encloses the placement
  // matrix, so that matrix does not reach a stamp appended later. Stamping the page again stays
  // balanced, because AppendContents puts one more "q" in front.
  AppendContents(page, "Q\nq\n" + plan.Placement + plan.Canvas->Content() + "Q\n");
}

void TkvPageStamper::AddResources(TkvPDDictionary& resources, const TkvStampCanvas& canvas) {
  TkvPDObjectLookup* doc = resources.Doc();
  // The category is copied as well, since it may be an indirect object that other pages use. It is
  // called only for categories the stamp needs, so the others stay as they were. The returned
  // pointer is not owned: resources holds the dictionary.
  auto category = [&](const char* key) {
    std::unique_ptr<TkvPDDictionary> names = FollowedCopy(resources.LookupNF(key), doc);
    TkvPDDictionary* kept = names.get();
    resources.SetValue(key, std::move(names));
    return kept;
  };
  if (!canvas.Fonts().empty()) {
    TkvPDDictionary* fonts = category("Font");
    for (const auto& [name, baseFont] : canvas.Fonts()) {
      // No widths or font file are written, which PDF allows for the standard 14 fonts.
      auto font = std::make_unique<TkvPDDictionary>(doc);
      font->Add("Type", Name("Font"));
      font->Add("Subtype", Name("Type1"));
      font->Add("BaseFont", Name(baseFont));
      // These two fonts have their own built-in encodings; WinAnsiEncoding names Latin characters
      // they do not contain.
      if (baseFont != "Symbol" && baseFont != "ZapfDingbats") {
        font->Add("Encoding", Name("WinAnsiEncoding"));
      }
      fonts->SetValue(name, std::move(font));
    }
  }
  if (!canvas.Images().empty()) {
    TkvPDDictionary* xobjects = category("XObject");
    for (const TkvStampCanvas::TkvImageUse& use : canvas.Images()) {
      xobjects->SetValue(use.Name, std::make_unique<TkvPDIndirectRef>(ImageObject(use.Image), 0));
    }
  }
  if (!canvas.Opacities().empty()) {
    TkvPDDictionary* states = category("ExtGState");
    for (const auto& [name, opacity] : canvas.Opacities()) {
      auto state = std::make_unique<TkvPDDictionary>(doc);
      state->Add("Type", Name("ExtGState"));
      // CA applies to strokes, ca to fills, text and images, so both are needed to fade the whole
      // stamp evenly.
      state->Add("CA", std::make_unique<TkvPDReal>(opacity));
      state->Add("ca", std::make_unique<TkvPDReal>(opacity));
      states->SetValue(name, std::move(state));
    }
  }
}

void TkvPageStamper::AppendContents(TkvPDDictionary& page, const std::string& stamp) {
  TkvPDObjectLookup* doc = page.Doc();
  if (FSaveStateObject < 0) {
    FSaveStateObject = AddStream(std::make_unique<TkvPDDictionary>(doc), "q\n");
  }
  auto contents = std::make_unique<TkvPDArray>(doc);
  contents->Add(std::make_unique<TkvPDIndirectRef>(FSaveStateObject, 0));
  // The entry is needed both as stored and as followed: an array is unpacked item by item, while a
  // single stream has to stay behind its reference.
  TkvPDBaseObject* stored = page.LookupNF("Contents");
  TkvPDBaseObject* followed = page.Lookup("Contents");
  if (followed && followed->IsArray()) {
    auto* items = static_cast<TkvPDArray*>(followed);
    // GetNF leaves the items as references, so the page's streams are not duplicated. Building a
    // new array also leaves the old one alone, in case another page shares it.
    for (int i = 0; i < items->Count(); ++i) contents->Add(items->GetNF(i)->Clone());
  } else if (stored && stored->IsIndirectRef() && followed && followed->IsStream()) {
    contents->Add(stored->Clone());
  } else if (stored && stored->IsStream()) {
    // A stream stored in place cannot sit in an array: it becomes an object of its own.
    contents->Add(std::make_unique<TkvPDIndirectRef>(AddObject(stored->Clone()), 0));
  }
  // A page with no usable contents ends up with just the "q" stream and the stamp, which still
  // balance.
  contents->Add(std::make_unique<TkvPDIndirectRef>(
      AddStream(std::make_unique<TkvPDDictionary>(doc), stamp), 0));
  page.SetValue("Contents", std::move(contents));
}

// Takes the number after the document's last one and records it at once: after 41, this object is
// 42 and the next 43. Generation 0 matches the references the callers build.
int32_t TkvPageStamper::AddObject(std::unique_ptr<TkvPDBaseObject> object) {
  int32_t number = FDocument.LastObjectNumber() + 1;
  FDocument.SetLastObjectNumber(number);
  object->SetNumbers(number, 0);
  object->SetModified(true);
  FDocument.BaseDoc()->AddObject(std::move(object));
  return number;
}

int32_t TkvPageStamper::AddStream(std::unique_ptr<TkvPDDictionary> dict, std::string data) {
  // Length counts the bytes as given; for an image these are already the JPEG data that its
  // DCTDecode filter names.
  dict->SetValue("Length", std::make_unique<TkvPDInteger>(static_cast<int32_t>(data.size())));
  auto source = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::string_view(data))));
  std::unique_ptr<TkvPDStream> stream =
      TkvPDFilterManager::CreateDecodedStream(std::move(dict), std::move(source));
  if (!stream) throw ExStampError("Cannot make a stream for the stamp");
  return AddObject(std::move(stream));
}

int32_t TkvPageStamper::ImageObject(const std::shared_ptr<const TkvJpegImage>& image) {
  // Images are matched by address, not by content: the same file loaded twice is stored twice.
  auto found = FImages.find(image.get());
  if (found != FImages.end()) return found->second.second;
  auto dict = std::make_unique<TkvPDDictionary>(FDocument.BaseDoc());
  dict->Add("Type", Name("XObject"));
  dict->Add("Subtype", Name("Image"));
  dict->Add("Width", std::make_unique<TkvPDInteger>(image->Width()));
  dict->Add("Height", std::make_unique<TkvPDInteger>(image->Height()));
  const char* space = image->Components() == 1   ? "DeviceGray"
                      : image->Components() == 4 ? "DeviceCMYK"
                                                 : "DeviceRGB";
  dict->Add("ColorSpace", Name(space));
  dict->Add("BitsPerComponent", std::make_unique<TkvPDInteger>(8));
  dict->Add("Filter", Name("DCTDecode"));
  if (image->Inverted()) {
    auto decode = std::make_unique<TkvPDArray>(FDocument.BaseDoc());
    // Inverted is set only for four components, hence four "1 0" pairs, one per channel: sample 0
    // then reads as 1, and 255 as 0.
    for (int i = 0; i < 4; ++i) {
      decode->Add(std::make_unique<TkvPDInteger>(1));
      decode->Add(std::make_unique<TkvPDInteger>(0));
    }
    dict->Add("Decode", std::move(decode));
  }
  int32_t number = AddStream(std::move(dict), image->Data());
  // Holding the shared pointer keeps the image alive, so its address cannot come to stand for
  // another image while the entry exists.
  FImages[image.get()] = {image, number};
  return number;
}
