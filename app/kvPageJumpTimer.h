#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// The go-to-page edit's delay: the first key typed starts a 500 ms one-shot timer (later keys
// do not restart it), and when it runs out the page typed so far is where the view goes. So
// typing "12" quickly goes to page 12, and slowly to page 1 first.
class TkvPageJumpTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDelayMs = 500;

  // jump receives the page typed; it is not called when the text is no page at all.
  TkvPageJumpTimer(std::function<QString()> text, std::function<void(int page)> jump,
                   QObject* parent = nullptr);

  // A key was typed in the edit.
  void KeyTyped();
  bool IsRunning() const { return FTimer.isActive(); }

  // The page in text: digits give their number (beyond the largest page number, the largest);
  // empty text gives nothing, so that clearing the edit to type another page moves nothing.
  static std::optional<int> PageFromText(const QString& text);

 private:
  void TimedOut();

  QTimer FTimer;
  std::function<QString()> FText;
  std::function<void(int)> FJump;
};
