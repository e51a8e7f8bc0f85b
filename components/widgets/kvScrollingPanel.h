#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

class QLabel;
class TControlScrollBar;

// A scrolling area with two always-visible, smooth, tracking scroll bars driven by the extent
// of the content, and a small hint window beside the vertical bar.
class TkvScrollingPanel : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kHintMaxWidth = 100;
  static constexpr int kHintTimeoutMs = 3000;

  explicit TkvScrollingPanel(QWidget* parent = nullptr);

  TControlScrollBar& HorzScrollBar() const { return *FHorzScrollBar; }
  TControlScrollBar& VertScrollBar() const { return *FVertScrollBar; }
  int ClientWidth() const;
  int ClientHeight() const;

  // Shows text at the right edge at height y (viewer coordinates) until HideHint or the
  // timeout.
  void ShowHint(const QString& text, int y);
  void HideHint();
  const QLabel& Hint() const { return *FHint; }

 protected:
  // The scroll bars follow the visible extent.
  void UpdateScrollBars();
  void resizeEvent(QResizeEvent* event) override;

 private:
  TControlScrollBar* FHorzScrollBar;
  TControlScrollBar* FVertScrollBar;
  QLabel* FHint;
  QTimer FHintTimer;
};
