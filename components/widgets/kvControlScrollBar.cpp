/*
 * Keeps a scroll bar's limits and steps in line with the content's extent and reports actions
 * through OnScroll, whose handler can change the position before it is set. Qt's actions arrive in
 * Act, which reports them directly or, in smooth mode, hands line and page steps to
 * StartSmoothStep. FStepTimer then plays the step through NextMove until none of its distance is
 * left.
 */
#include "kvControlScrollBar.h"

#include <QWheelEvent>

#include <algorithm>
#include <climits>

TControlScrollBar::TControlScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
  setObjectName(orientation == Qt::Vertical ? QStringLiteral("VertScrollBar")
                                            : QStringLiteral("HorzScrollBar"));
  setTracking(true);
  setRange(0, 0);
  setSingleStep(FIncrement);
  setPageStep(FPageIncrement);
  FStepTimer.setInterval(kMoveIntervalMs);
  connect(&FStepTimer, &QTimer::timeout, this, &TControlScrollBar::NextMove);
  connect(this, &QAbstractSlider::actionTriggered, this, &TControlScrollBar::Act);
  connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    int position = value();
    emit OnScroll(TkvScrollCode::scEndScroll, position);
    SetPosition(position);
  });
}

void TControlScrollBar::SetRange(int64_t range) {
  // Qt's slider positions are int, so a larger extent is cut to INT_MAX.
  FRange = std::clamp<int64_t>(range, 0, INT_MAX);
  Update(FClientExtent);
}

void TControlScrollBar::SetPosition(int64_t position) {
  setValue(static_cast<int>(std::clamp<int64_t>(position, 0, maximum())));
}

// With a range of 1000 and an extent of 600, a page step is 540, a smooth line step 54 and the
// largest position 400. Content that fits gives a largest position of 0.
void TControlScrollBar::Update(int clientExtent) {
  FClientExtent = std::max(clientExtent, 0);
  FPageIncrement = FClientExtent * 9 / 10;
  if (FSmooth) FIncrement = FPageIncrement / 10;
  setRange(0, static_cast<int>(std::max<int64_t>(FRange - FClientExtent, 0)));
  // The thumb shows the visible share of the content.
  setPageStep(std::max(FPageIncrement, 1));
  setSingleStep(std::max(FIncrement, 1));
}

void TControlScrollBar::Act(int action) {
  // sliderPosition() already holds where Qt would go; the handler may move it.
  int position = sliderPosition();
  TkvScrollCode code = TkvScrollCode::scPosition;
  int step = 0, moves = 0;
  switch (action) {
    case SliderSingleStepAdd:
      code = TkvScrollCode::scLineDown;
      step = FIncrement, moves = kLineMoves;
      break;
    case SliderSingleStepSub:
      code = TkvScrollCode::scLineUp;
      step = -FIncrement, moves = kLineMoves;
      break;
    case SliderPageStepAdd:
      code = TkvScrollCode::scPageDown;
      step = FPageIncrement, moves = kPageMoves;
      break;
    case SliderPageStepSub:
      code = TkvScrollCode::scPageUp;
      step = -FPageIncrement, moves = kPageMoves;
      break;
    case SliderToMinimum:
      code = TkvScrollCode::scTop;
      break;
    case SliderToMaximum:
      code = TkvScrollCode::scBottom;
      break;
    case SliderMove:
      code = TkvScrollCode::scTrack;
      break;
    default:
      break;
  }
  if (FSmooth && moves > 0) {
    // Takes back the jump Qt proposed: Qt applies sliderPosition() once this slot returns, and the
    // moves started below cover the distance instead.
    setSliderPosition(value());
    StartSmoothStep(step, moves);
    return;
  }
  int asked = position;
  emit OnScroll(code, position);
  if (position != asked) setSliderPosition(std::clamp(position, 0, maximum()));
}

void TControlScrollBar::StartSmoothStep(int distance, int moves) {
  // A step asked while another is played finishes the other first.
  while (Stepping()) NextMove();
  // Integer division can leave a rest: 54 in 4 moves is 13 each and 2 over. A distance of 3 gives
  // an FMove of 0, so the whole 3 becomes the remainder and is played as one move.
  FMove = distance / moves;
  FMovesLeft = FMove != 0 ? moves : 0;
  FRemainder = distance - FMove * FMovesLeft;
  // The first move is played at once; the timer is needed only for what is left.
  NextMove();
  if (Stepping()) FStepTimer.start();
}

void TControlScrollBar::NextMove() {
  int move = 0;
  if (FMovesLeft > 0) {
    move = FMove;
    --FMovesLeft;
  } else {
    move = std::exchange(FRemainder, 0);
  }
  int position = std::clamp(value() + move, 0, maximum());
  // The sign alone picks the code, so a smooth page step is reported as line steps too.
  emit OnScroll(move < 0 ? TkvScrollCode::scLineUp : TkvScrollCode::scLineDown, position);
  setValue(std::clamp(position, 0, maximum()));
  if (!Stepping()) FStepTimer.stop();
}

void TControlScrollBar::wheelEvent(QWheelEvent* event) {
  // The wheel over a scroll bar is the viewer's: it scrolls by the wheel's own distance.
  event->ignore();
}
