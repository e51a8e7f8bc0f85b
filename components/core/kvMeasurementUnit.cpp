/*
 * Converts lengths between points and the other units, taking 72 points to the inch. Pixels alone
 * depend on shared state, the process-wide resolution, so their results change once it is set.
 */
#include "kvMeasurementUnit.h"

#include <atomic>

namespace MeasurementUnit {

namespace {

std::atomic<double> gScreenPixelsPerInch{96.0};

}  // namespace

double ScreenPixelsPerInch() {
  return gScreenPixelsPerInch.load(std::memory_order_relaxed);
}

void SetScreenPixelsPerInch(double ppi) {
  // Zero, negative and NaN values are ignored, which keeps the divisor in ToPoints positive.
  if (ppi > 0) gScreenPixelsPerInch.store(ppi, std::memory_order_relaxed);
}

double FromPoints(double points, TkvMeasurementUnit unit) {
  switch (unit) {
    case TkvMeasurementUnit::muPixels:
      return points * ScreenPixelsPerInch() / 72;
    case TkvMeasurementUnit::muPoints:
      return points;
    case TkvMeasurementUnit::muInches:
      return points / 72;
    case TkvMeasurementUnit::muMM:
      return points / 2.83464;
    case TkvMeasurementUnit::muTwips:
      return points / 0.05;
  }
  return points;
}

double ToPoints(double value, TkvMeasurementUnit unit) {
  switch (unit) {
    case TkvMeasurementUnit::muPixels:
      return value / ScreenPixelsPerInch() * 72;
    case TkvMeasurementUnit::muPoints:
      return value;
    case TkvMeasurementUnit::muInches:
      return value * 72;
    case TkvMeasurementUnit::muMM:
      // The same factor as in FromPoints, so the two undo each other: 210 mm is about 595.27
      // points.
      return value * 2.83464;
    case TkvMeasurementUnit::muTwips:
      return value * 0.05;
  }
  return value;
}

}  // namespace MeasurementUnit
