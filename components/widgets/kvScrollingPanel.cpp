#include "kvScrollingPanel.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

#include "kvControlScrollBar.h"

TkvScrollingPanel::TkvScrollingPanel(QWidget* parent)
    : QAbstractScrollArea(parent),
      FHorzScrollBar(new TControlScrollBar(Qt::Horizontal)),
      FVertScrollBar(new TControlScrollBar(Qt::Vertical)),
      FHint(new QLabel(this)) {
  setHorizontalScrollBar(FHorzScrollBar);
  setVerticalScrollBar(FVertScrollBar);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FHint->setObjectName(QStringLiteral("PageHint"));
  FHint->setFrameShape(QFrame::Box);
  FHint->setAutoFillBackground(true);
  FHint->setBackgroundRole(QPalette::ToolTipBase);
  FHint->setForegroundRole(QPalette::ToolTipText);
  FHint->setMargin(2);
  FHint->hide();
  FHintTimer.setSingleShot(true);
  FHintTimer.setInterval(kHintTimeoutMs);
  connect(&FHintTimer, &QTimer::timeout, this, &TkvScrollingPanel::HideHint);
}

int TkvScrollingPanel::ClientWidth() const {
  return viewport()->width();
}

int TkvScrollingPanel::ClientHeight() const {
  return viewport()->height();
}

void TkvScrollingPanel::UpdateScrollBars() {
  FHorzScrollBar->Update(ClientWidth());
  FVertScrollBar->Update(ClientHeight());
}

void TkvScrollingPanel::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TkvScrollingPanel::ShowHint(const QString& text, int y) {
  FHint->setText(text);
  QSize size = FHint->sizeHint();
  size.setWidth(std::min(size.width(), kHintMaxWidth));
  FHint->resize(size);
  const int right =
      FVertScrollBar->isVisible() ? FVertScrollBar->mapTo(this, QPoint(0, 0)).x() : width();
  FHint->move(right - size.width(),
              std::clamp(y - size.height() / 2, 0, std::max(0, height() - size.height())));
  FHint->raise();
  FHint->show();
  FHintTimer.start();
}

void TkvScrollingPanel::HideHint() {
  FHintTimer.stop();
  FHint->hide();
}
