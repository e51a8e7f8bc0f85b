#pragma once

// The empty root of the engine's plain classes. It exists so that lists of
// unrelated engine objects (search hits, string lists) can hold any of them.
class TkvObject {
 public:
  TkvObject() = default;
  TkvObject(const TkvObject&) = default;
  TkvObject& operator=(const TkvObject&) = default;
  virtual ~TkvObject() = default;
};
