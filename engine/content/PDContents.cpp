#include "content/PDContents.h"

#include "content/PDAnnotationRenderer.h"
#include "content/PDExportDevice.h"
#include "content/PDState.h"
#include "document/PDPage.h"
#include "objects/PDArray.h"
#include "objects/PDRect.h"
#include "objects/PDStream.h"

TkvPDContents::TkvPDContents(TkvPDBaseObject* contents, TkvPDDocument* document, TkvPDPage* page)
    : FContents(contents), FDocument(document), FPage(page) {}

TkvPDContents::~TkvPDContents() = default;

int TkvPDContents::StreamCount() const {
  if (FContents && FContents->IsArray()) return static_cast<TkvPDArray*>(FContents)->Count();
  return 1;
}

void TkvPDContents::CreateStreams() {
  if (FCreated) return;
  FCreated = true;
  auto add = [this](TkvPDBaseObject* object) {
    if (object && object->IsStream()) {
      FStreams.push_back(
          std::make_unique<TkvPDContentStream>(static_cast<TkvPDStream*>(object), FDocument));
    }
  };
  if (FContents && FContents->IsArray()) {
    auto* array = static_cast<TkvPDArray*>(FContents);
    for (int i = 0; i < array->Count(); ++i) add(array->Get(i));
  } else {
    add(FContents);
  }
}

void TkvPDContents::Render(TkvPDExportDevice& device, int pageNumber, double dpiX, double dpiY,
                           int rotation, const std::array<double, 4>&, const TkvPDRect* pageBox,
                           bool drawAnnotations) {
  CreateStreams();
  auto state = std::make_unique<TkvPDState>(rotation, dpiX, dpiY, pageBox);
  state->PageNumber = pageNumber;
  device.StartPage(pageNumber, *state);
  if (pageBox && pageBox->Assigned()) {
    // A page box changed since it was read is the first clip.
    state->MoveTo(pageBox->Left(), pageBox->Bottom());
    state->LineTo(pageBox->Right(), pageBox->Bottom());
    state->LineTo(pageBox->Right(), pageBox->Top());
    state->LineTo(pageBox->Left(), pageBox->Top());
    state->ClosePath();
    device.ClipPath(*state);
    state->ClearPath();
  }
  TkvPDMatrix pageMatrix = state->CTM;
  TkvPDResource* resources = FPage ? FPage->ResourceObject() : nullptr;
  TkvPDContentStream* previous = nullptr;
  for (auto& stream : FStreams) {
    if (previous) {
      state = previous->TakeState();
      stream->TakeOverPending(*previous);
    }
    stream->Run(device, std::move(state), resources);
    previous = stream.get();
  }
  if (drawAnnotations && FPage) {
    TkvPDAnnotationRenderer(FDocument, *FPage).Draw(device, pageNumber, pageMatrix);
  }
  device.EndPage();
}
