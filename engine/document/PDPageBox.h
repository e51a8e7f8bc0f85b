#pragma once

// A rectangle of a page in points with its corners in order (Left < Right, Bottom < Top).
struct TkvPDPageBox {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;

  double Width() const { return Right - Left; }
  double Height() const { return Top - Bottom; }
};
