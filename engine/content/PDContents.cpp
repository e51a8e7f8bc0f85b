#include "content/PDContents.h"

#include "content/PDState.h"
#include "objects/PDArray.h"
#include "objects/PDStream.h"

TkvPDContents::TkvPDContents(TkvPDBaseObject* contents, TkvPDDocument* document)
    : FContents(contents), FDocument(document) {}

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

void TkvPDContents::Run(TkvPDExportDevice& device, std::unique_ptr<TkvPDState> state,
                        TkvPDResource* resources) {
  CreateStreams();
  TkvPDContentStream* previous = nullptr;
  for (auto& stream : FStreams) {
    if (previous) {
      state = previous->TakeState();
      stream->TakeOverPending(*previous);
    }
    stream->Run(device, std::move(state), resources);
    previous = stream.get();
  }
}
