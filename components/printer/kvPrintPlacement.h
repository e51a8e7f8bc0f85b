#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

#include "kvPrinterTypes.h"

// Where a page lands on a printed sheet, in device pixels of the printable area (its origin
// at the area's top-left corner), and the turn it is drawn with.
//
// A fitted page keeps its proportions and is centred on the printable area; a page whose
// orientation differs from the paper's is turned a quarter anticlockwise only when rotation
// is automatic. Stretching a page to the paper's proportions, or drawing a landscape page
// into a rectangle as wide as portrait paper is tall, would distort it or lose its right part.
class TkvPrintPlacement {
 public:
  // pagePoints: the page as shown (its /Rotate applied), in points; printable: the printable
  // area in device pixels; dpiX, dpiY: the device's resolution; paperLandscape: the paper
  // lies wider than tall.
  static TkvPrintPlacement Place(QSizeF pagePoints, QSize printable, double dpiX, double dpiY,
                                 TkvPDFPageScaling scaling, bool autoRotate, bool paperLandscape);

  // Degrees the page is turned by (0 or -90, clockwise positive).
  int Rotation() const { return FRotation; }
  // The rectangle the (turned) page is stretched into.
  QRect Target() const { return FTarget; }

 private:
  TkvPrintPlacement(int rotation, QRect target) : FRotation(rotation), FTarget(target) {}

  int FRotation;
  QRect FTarget;
};
