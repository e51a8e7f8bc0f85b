/*
 * Converts zoom percentages to and from text and finds neighbouring multiples of 25. ZoomIn steps
 * from the edit's number, while ZoomOut only checks whether the edit is empty.
 */
#include "kvZoomStepper.h"

#include <QLocale>

#include <cmath>

std::optional<double> TkvZoomStepper::Parse(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString TkvZoomStepper::Format(double zoom) {
  QString text = QString::number(std::round(zoom * 100) / 100, 'f', 2);
  while (text.endsWith(u'0')) text.chop(1);
  // The point goes after the zeros: 100.00 becomes "100." and then "100".
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

double TkvZoomStepper::ZoomIn(const QString& editText, double currentZoom) {
  if (editText.isEmpty()) return kStep;
  const double base = Parse(editText).value_or(currentZoom);
  // 110 gives 100 + 25 = 125, and so does 100.
  return std::floor(base / kStep) * kStep + kStep;
}

double TkvZoomStepper::ZoomOut(const QString& editText, double currentZoom) {
  if (editText.isEmpty()) return 1;
  const double below = std::floor(currentZoom / kStep) * kStep;
  // 110 gives 100, but 100 gives 75.
  return currentZoom - below != 0 ? below : below - kStep;
}
