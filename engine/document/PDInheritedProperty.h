#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/RefCounted.h"
#include "base/RefPtr.h"
#include "objects/PDRect.h"

class TkvPDDictionary;

// The values a page-tree node hands down to its kids: media box, crop box, rotation and
// resources. Each node's property holds its parent's; a node's own entry replaces what
// came from above, read on first request.
class TkvPDInheritedProperty : public TkvRefCounted {
 public:
  TkvPDInheritedProperty(TkvPDDictionary* node, TkvPDInheritedProperty* parent);

  // nullptr when neither the node nor any node above has one.
  const TkvPDRect* MediaBox();
  const TkvPDRect* CropBox();
  // 0 when no node on the path has an integer /Rotate.
  int32_t Rotation();
  // The /Resources dictionary of the nearest node that has one, or nullptr.
  TkvPDDictionary* Resources();
  TkvPDDictionary* Node() const { return FNode; }

 private:
  // The node's own box for key when it is an array, else a copy of the parent's.
  std::unique_ptr<TkvPDRect> ResolveBox(const char* key, const TkvPDRect* inherited);

  TkvPDDictionary* FNode;
  TkvRefPtr<TkvPDInheritedProperty> FParent;
  std::optional<std::unique_ptr<TkvPDRect>> FMediaBox;
  std::optional<std::unique_ptr<TkvPDRect>> FCropBox;
  std::optional<int32_t> FRotation;
  std::optional<TkvPDDictionary*> FResources;
};
