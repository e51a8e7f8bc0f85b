#include "kvMeasurementUnit.h"

#include <QGuiApplication>
#include <QScreen>

namespace MeasurementUnit {

double ScreenPixelsPerInch() {
  static const double ppi = [] {
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    return screen ? screen->logicalDotsPerInch() : 96.0;
  }();
  return ppi;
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
      return value * 2.83464;
    case TkvMeasurementUnit::muTwips:
      return value * 0.05;
  }
  return value;
}

}  // namespace MeasurementUnit
