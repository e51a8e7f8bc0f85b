#pragma once

// Units page sizes and stamp positions are given in.
enum class TkvMeasurementUnit { muPixels, muPoints, muInches, muMM, muTwips };

// Conversions from and to points; pixels at the screen's logical resolution.
namespace MeasurementUnit {

// The screen's logical pixels per inch, read once (96 where there is no screen).
double ScreenPixelsPerInch();
double FromPoints(double points, TkvMeasurementUnit unit);
double ToPoints(double value, TkvMeasurementUnit unit);

}  // namespace MeasurementUnit
