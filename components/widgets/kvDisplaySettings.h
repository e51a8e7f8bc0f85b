#pragma once

#include <QObject>

#include "kvViewerTypes.h"

class QWidget;

// The display resolution all zoom arithmetic of a viewer uses: a custom number of pixels per
// inch (110 by default, so a page at 100 % looks like paper held at reading distance), or the
// logical resolution of the screen the viewer is on.
class TkvDisplaySettings : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultDPI = 110;
  static constexpr int kMaxDPI = 32767;

  // screenOf: the widget whose screen rsUseSystem reads (none: the primary screen).
  explicit TkvDisplaySettings(QWidget* screenOf = nullptr, QObject* parent = nullptr);

  TkvResDPISource ResDPISource() const { return FResDPISource; }
  void SetResDPISource(TkvResDPISource source);
  int ResDPICustom() const { return FResDPICustom; }
  // Kept within 1 .. 32767; 0 is read as 1.
  void SetResDPICustom(int dpi);

  // Pixels per inch at zoom 100.
  double DPI() const;

 signals:
  // Either property changed: the view lays out again.
  void OnChange();

 private:
  QWidget* FScreenOf;
  TkvResDPISource FResDPISource = TkvResDPISource::rsUseCustom;
  int FResDPICustom = kDefaultDPI;
};
