#pragma once

#include <QScrollBar>
#include <QTimer>

#include <cstdint>

#include "kvViewerTypes.h"

// A scroll bar driven by the extent of what it scrolls (Range) and the visible part of it:
// positions run from 0 to Range − client extent. In smooth mode a line or page step is played
// as a few small moves at least 10 ms apart, without ever blocking the event loop.
class TControlScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  static constexpr int kLineMoves = 4;
  static constexpr int kPageMoves = 12;
  static constexpr int kMoveIntervalMs = 10;

  explicit TControlScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  int64_t Range() const { return FRange; }
  // The extent of the content; kept within what a position can reach.
  void SetRange(int64_t range);
  int Position() const { return value(); }
  // Clamped to 0 .. the largest position.
  void SetPosition(int64_t position);
  int LargestPosition() const { return maximum(); }

  int Increment() const { return FIncrement; }
  int PageIncrement() const { return FPageIncrement; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool smooth) { FSmooth = smooth; }

  // Brings the steps and the largest position up to date for a visible extent.
  void Update(int clientExtent);
  // A smooth step still being played.
  bool Stepping() const { return FMovesLeft > 0 || FRemainder != 0; }

 signals:
  // A scroll bar action; the handler may change the new position.
  void OnScroll(TkvScrollCode code, int& position);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Act(int action);
  void StartSmoothStep(int distance, int moves);
  void NextMove();

  int64_t FRange = 0;
  int FClientExtent = 0;
  int FIncrement = 8;
  int FPageIncrement = 80;
  bool FSmooth = true;
  // The smooth step being played: moves of FMove left, then FRemainder.
  QTimer FStepTimer;
  int FMovesLeft = 0;
  int FMove = 0;
  int FRemainder = 0;
};
