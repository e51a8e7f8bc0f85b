#pragma once

#include <Qt>

// Values the viewer, its page manager and its clients share.

// Rotation of the whole view. The anticlockwise names are the same turns seen the other way.
enum class TkvRotationAngle { ra0, raCW90, raCW180, raCW270, raACW90, raACW180, raACW270 };

// How the zoom is chosen.
enum class TkvStdZoomType { sztActualSize, sztFitPage, sztFitWidth, sztCustom };

// What the mouse did over a page or a region.
enum class TkvViewerMouseActivity { vmaButtonDown, vmaButtonUp, vmaMoving, vmaSelecting };

// Where the display resolution comes from.
enum class TkvResDPISource { rsUseCustom, rsUseSystem };

// The frame drawn around the viewer.
enum class TkvBorderStyle { bsNone, bsSingle };

// What a scroll bar was asked to do.
enum class TkvScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

// The keys and mouse buttons held when a mouse event happened.
struct TkvShiftState {
  Qt::KeyboardModifiers Keys;
  Qt::MouseButtons Buttons;

  bool Ctrl() const { return Keys.testFlag(Qt::ControlModifier); }
};

// Degrees clockwise for a rotation: 0, 90, 180, 270 or -90, -180, -270.
int RotationDegrees(TkvRotationAngle angle);

// A quarter or three-quarter turn: width and height swap.
bool IsTurned(TkvRotationAngle angle);
