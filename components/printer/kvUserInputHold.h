#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, user input (keys, shortcuts, mouse, wheel, touch, drops) reaches only the
// widget it was given and the widgets inside it; to the rest of the application, which is
// busy and must not start anything meanwhile, it is dropped. Unlike a modal dialog it works
// before that widget is shown, and unlike an event loop that excludes user input it lets the
// given widget (a progress dialog's Cancel button) be used.
class TkvUserInputHold : public QObject {
 public:
  explicit TkvUserInputHold(QWidget* allowed);
  ~TkvUserInputHold() override;
  TkvUserInputHold(const TkvUserInputHold&) = delete;
  TkvUserInputHold& operator=(const TkvUserInputHold&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Allowed(QObject* watched) const;

  QPointer<QWidget> FAllowed;
};
