#pragma once

#include "base/Object.h"

class TkvPDArray;

// A rectangle of four coordinates, optionally backed by a PDF array that every setter
// writes through to. Coordinates are kept as given (left may exceed right).
class TkvPDRect : public TkvObject {
 public:
  // All coordinates -1, not assigned, no array.
  TkvPDRect() = default;
  // Reads items 0-3 of array (numbers; other items are skipped, missing ones stay -1)
  // and keeps the array.
  explicit TkvPDRect(TkvPDArray* array);
  // Through the setters: assigned, no array.
  TkvPDRect(double left, double bottom, double right, double top);

  double Left() const { return FLeft; }
  double Bottom() const { return FBottom; }
  double Right() const { return FRight; }
  double Top() const { return FTop; }
  void SetLeft(double value) { Store(FLeft, 0, value); }
  void SetBottom(double value) { Store(FBottom, 1, value); }
  void SetRight(double value) { Store(FRight, 2, value); }
  void SetTop(double value) { Store(FTop, 3, value); }
  bool Assigned() const { return FAssigned; }
  // All four coordinates were given: four numbers in the array, the four-value
  // constructor, or a copy of a complete rectangle.
  bool Complete() const { return FComplete; }
  TkvPDArray* Array() const { return FArray; }
  // Copies the four coordinates of source through the setters, and whether it is complete.
  void Assign(const TkvPDRect& source);

 private:
  void Store(double& field, int index, double value);

  TkvPDArray* FArray = nullptr;
  double FLeft = -1.0;
  double FBottom = -1.0;
  double FRight = -1.0;
  double FTop = -1.0;
  bool FAssigned = false;
  bool FComplete = false;
};
