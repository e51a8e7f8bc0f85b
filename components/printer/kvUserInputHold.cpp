/*
 * Drops user input for the whole application except one widget and its descendants, through an
 * event filter that sits on the application object from construction to destruction. Events are
 * sorted by type first and by receiver second; returning true from eventFilter is what stops an
 * event.
 */
#include "kvUserInputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

TkvUserInputHold::TkvUserInputHold(QWidget* allowed) : FAllowed(allowed) {
  QCoreApplication::instance()->installEventFilter(this);
}

TkvUserInputHold::~TkvUserInputHold() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool TkvUserInputHold::eventFilter(QObject* watched, QEvent* event) {
  return IsUserInput(event->type()) && !Allowed(watched);
}

// Once the widget is destroyed the QPointer is null and user input is dropped everywhere. While
// the widget has no native window, windowHandle() is null and matches no window.
bool TkvUserInputHold::Allowed(QObject* watched) const {
  if (!FAllowed) return false;
  // Input reaches a window first, then the widget under it.
  if (auto* window = qobject_cast<QWindow*>(watched)) return window == FAllowed->windowHandle();
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == FAllowed || FAllowed->isAncestorOf(widget));
}
