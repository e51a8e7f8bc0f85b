#pragma once

#include <QString>

#include <optional>

// The arithmetic of the reader's zoom buttons and zoom edit. The zoom buttons step in
// quarters of 100 percent from the zoom shown in the edit; the edit reads and shows
// percentages with "." as the decimal point whatever the locale, as its keys allow only
// digits and ".".
class TkvZoomStepper {
 public:
  static constexpr double kStep = 25;

  // The percentage typed in the edit; nothing for text that is not a number ("", ".", "1.2.").
  static std::optional<double> Parse(const QString& text);
  // The zoom as the edit shows it: at most two decimals, no trailing zeros ("100", "62.5",
  // "0.25").
  static QString Format(double zoom);
  // The zoom the larger-view button asks for: the next multiple of 25 above the edit's number
  // (25 with an empty edit). Text that is not a number steps from the current zoom.
  static double ZoomIn(const QString& editText, double currentZoom);
  // The zoom the smaller-view button asks for: the multiple of 25 below the current zoom, or
  // 25 less when the zoom is one already (1 with an empty edit). The viewer raises what falls
  // below its smallest zoom.
  static double ZoomOut(const QString& editText, double currentZoom);
};
