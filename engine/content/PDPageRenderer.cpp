#include "content/PDPageRenderer.h"

#include <algorithm>

#include "content/PDAnnotationRenderer.h"
#include "content/PDContents.h"
#include "content/PDExportDevice.h"
#include "content/PDResource.h"
#include "content/PDRunContext.h"
#include "content/PDState.h"
#include "document/PDBaseDoc.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "document/PDPageBox.h"
#include "objects/PDDictionary.h"
#include "objects/PDRect.h"

struct TkvPDPageRenderer::TPageObjects {
  int32_t PageNumber = 0;
  bool ResourcesMade = false;
  std::unique_ptr<TkvPDResource> Resources;
  bool ContentsMade = false;
  std::unique_ptr<TkvPDContents> Contents;
};

namespace {

// The page's turn plus the requested one, brought once into 0..359.
int EffectiveRotation(int angle, int pageRotation) {
  int rotation = angle + pageRotation;
  if (rotation >= 360) rotation -= 360;
  if (rotation < 0) rotation += 360;
  return rotation;
}

// The page box as the page's first clip, when it was changed since it was read.
void ClipToBox(TkvPDExportDevice& device, TkvPDState& state, const TkvPDPageBox& box) {
  state.MoveTo(box.Left, box.Bottom);
  state.LineTo(box.Right, box.Bottom);
  state.LineTo(box.Right, box.Top);
  state.LineTo(box.Left, box.Top);
  state.ClosePath();
  device.ClipPath(state);
  state.ClearPath();
}

}  // namespace

TkvPDPageRenderer::TkvPDPageRenderer(TkvPDDocument& document) : FDocument(document) {}

TkvPDPageRenderer::~TkvPDPageRenderer() = default;

void TkvPDPageRenderer::Clear() {
  FPages.clear();
}

TkvPDPageRenderer::TPageObjects& TkvPDPageRenderer::ObjectsOf(TkvPDPage& page) {
  auto found = std::find_if(FPages.begin(), FPages.end(), [&](const auto& objects) {
    return objects->PageNumber == page.PageNumber();
  });
  std::unique_ptr<TPageObjects> objects;
  if (found != FPages.end()) {
    objects = std::move(*found);
    FPages.erase(found);
  } else {
    objects = std::make_unique<TPageObjects>();
    objects->PageNumber = page.PageNumber();
  }
  FPages.push_back(std::move(objects));
  // A viewer scrolling back and forth over a few pages re-renders them without reparsing.
  while (FPages.size() > kKeptPages) FPages.pop_front();
  return *FPages.back();
}

TkvPDResource* TkvPDPageRenderer::Resources(TkvPDPage& page) {
  TPageObjects& objects = ObjectsOf(page);
  if (!objects.ResourcesMade) {
    objects.ResourcesMade = true;
    if (TkvPDDictionary* resources = page.Resources()) {
      objects.Resources =
          std::make_unique<TkvPDResource>(resources, &FDocument, FDocument.BaseDoc());
    }
  }
  return objects.Resources.get();
}

TkvPDContents* TkvPDPageRenderer::Contents(TkvPDPage& page) {
  TPageObjects& objects = ObjectsOf(page);
  if (!objects.ContentsMade) {
    objects.ContentsMade = true;
    if (TkvPDBaseObject* contents = page.Dict()->Lookup("Contents")) {
      objects.Contents = std::make_unique<TkvPDContents>(contents, &FDocument);
    }
  }
  return objects.Contents.get();
}

void TkvPDPageRenderer::Render(TkvPDPage& page, TkvPDExportDevice& device,
                               const TkvPDRenderSettings& settings) {
  if (!device.AcceptPage(&page, settings.Rotation, settings.DpiX, settings.DpiY,
                         settings.UseMediaBox, settings.DeviceFlag, settings.RegionX,
                         settings.RegionY, settings.RegionWidth, settings.RegionHeight)) {
    return;
  }
  int rotation = EffectiveRotation(settings.Rotation, page.Rotate());
  const TkvPDRect* crop = page.CropBox();
  const TkvPDRect* chosen = crop ? crop : page.MediaBox();
  const TkvPDPageBox shown = page.ShownBox();
  const TkvPDRect pageBox(shown.Left, shown.Bottom, shown.Right, shown.Top);

  TkvPDRunContext run;
  auto state = std::make_unique<TkvPDState>(rotation, settings.DpiX, settings.DpiY, &pageBox);
  state->PageNumber = page.PageNumber();
  state->RunContext = &run;
  TkvPDMatrix pageMatrix = state->CTM;
  device.StartPage(page.PageNumber(), *state);
  // A box that was set rather than read from the page's own array is clipped to.
  if (chosen && chosen->Assigned()) ClipToBox(device, *state, shown);
  TkvPDResource* resources = Resources(page);
  // A page without /Contents is drawn like one with no streams: blank, with its annotations.
  if (TkvPDContents* contents = Contents(page)) contents->Run(device, std::move(state), resources);
  if (settings.DrawAnnotations) {
    TkvPDAnnotationRenderer(&FDocument, page, resources, run)
        .Draw(device, page.PageNumber(), pageMatrix);
  }
  device.EndPage();
}
