/*
 * Supplies the pixels-per-inch figure for zooming and emits OnChange when a setter really alters a
 * value, so assigning an equal one causes no new layout.
 */
#include "kvDisplaySettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

TkvDisplaySettings::TkvDisplaySettings(QWidget* screenOf, QObject* parent)
    : QObject(parent), FScreenOf(screenOf) {}

void TkvDisplaySettings::SetResDPISource(TkvResDPISource source) {
  if (source == FResDPISource) return;
  FResDPISource = source;
  emit OnChange();
}

void TkvDisplaySettings::SetResDPICustom(int dpi) {
  // Clamped before the comparison, so setting 0 when the value is already 1 emits nothing.
  dpi = std::clamp(dpi, 1, kMaxDPI);
  if (dpi == FResDPICustom) return;
  FResDPICustom = dpi;
  emit OnChange();
}

double TkvDisplaySettings::DPI() const {
  if (FResDPISource == TkvResDPISource::rsUseCustom) return FResDPICustom;
  QScreen* screen = FScreenOf ? FScreenOf->screen() : QGuiApplication::primaryScreen();
  double dpi = screen ? screen->logicalDotsPerInch() : kDefaultDPI;
  return std::clamp(dpi, 1.0, static_cast<double>(kMaxDPI));
}
