#pragma once

#include <memory>
#include <vector>

#include "base/Object.h"
#include "content/PDContentStream.h"

class TkvPDBaseObject;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDResource;
class TkvPDState;

// A page's /Contents: one content stream or an array of them, run one after the other
// with one state that passes from each stream to the next.
class TkvPDContents : public TkvObject {
 public:
  TkvPDContents(TkvPDBaseObject* contents, TkvPDDocument* document);
  ~TkvPDContents() override;

  // The number of streams: the array's length for an array, else 1.
  int StreamCount() const;
  // Runs every stream on device, the first with state, each later one with the state the
  // one before left (operands split across streams are joined).
  void Run(TkvPDExportDevice& device, std::unique_ptr<TkvPDState> state, TkvPDResource* resources);

 private:
  void CreateStreams();

  TkvPDBaseObject* FContents;
  TkvPDDocument* FDocument;
  bool FCreated = false;
  std::vector<std::unique_ptr<TkvPDContentStream>> FStreams;
};
