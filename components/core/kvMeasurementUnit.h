#pragma once

// Units page sizes and stamp positions are given in.
enum class TkvMeasurementUnit { muPixels, muPoints, muInches, muMM, muTwips };

// Conversions from and to points; pixels at the screen's logical resolution.
namespace MeasurementUnit {

// The screen's logical pixels per inch: 96 until the GUI side of the application, once it has
// a screen, sets what the screen says.
double ScreenPixelsPerInch();
void SetScreenPixelsPerInch(double ppi);
double FromPoints(double points, TkvMeasurementUnit unit);
double ToPoints(double value, TkvMeasurementUnit unit);

}  // namespace MeasurementUnit
