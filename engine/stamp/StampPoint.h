#pragma once

// A point of a stamp, in the component's measurement unit from the page's top-left corner.
struct TkvStampPoint {
  double X = 0;
  double Y = 0;
};
